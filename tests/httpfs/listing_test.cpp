/*
 * Checks the HTML listing of shared folders against real files in a temporary tree. The fixture
 * writes a template that puts the variables on marked lines, so split can cut a page into head,
 * rows and tail and the tests can read single cells. The tests go from the root page and folder
 * pages to rights, attribute files, sorting, broken templates and size texts. The sort direction
 * is kept in sortState_ between calls, so the order of list calls within a test counts.
 */
#include "httpfs/listing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/fsys.h"
#include "tests/support/temp_tree.h"

namespace {

// Every variable of the listing in one line per part, so a test can read them back.
constexpr const char* kTemplate =
    "H[<?=$CurrPath?>|<?=$HttpTitle?>|<?=$UpPath?>|<?=$ListenAll?>]\n"
    "<repeat>R[<?=$FileName?>|<?=$FileSize?>|<?=$FileTime?>|<?=$Artist?>|<?=$SongSubj?>|<?=$AlbumTitle?>]\n"
    "</repeat>T[<?=$DirInfo?>|<?=$Version?>|<?=$CurrPath?>]";

// std::ofstream hands the name to the host as it is, so outside Windows the backslashes are turned
// into slashes first.
std::string hostPath(std::string path) {
#ifndef _WIN32
  for (char& c : path)
    if (c == '\\') c = '/';
#endif
  return path;
}

// A file of size bytes that takes no room on the disk.
void makeSparse(const std::string& path, uint64_t size) {
  std::ofstream out(hostPath(path), std::ios::binary);
  // Writing one byte at size - 1 sets the length. The size must be at least 1, because 0 would
  // wrap round to a huge offset.
  out.seekp(static_cast<std::streamoff>(size - 1));
  out.put('\0');
}

// An MP3 file name's worth of bytes with a version 1 tag.
std::string taggedSong(const std::string& title, const std::string& artist, const std::string& album) {
  // Cuts the text to the fixed width of a tag field, then fills it up with zero bytes.
  auto field = [](const std::string& text, size_t size) {
    std::string f = text.substr(0, size);
    f.resize(size, '\0');
    return f;
  };
  // A version 1 tag is the last 128 bytes of a file: 3 + 30 + 30 + 30 + 4 + 30 + 1. With the 256
  // zero bytes before it, the song is 384 bytes long.
  return std::string(256, '\0') + "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + "2001" +
         field("", 30) + std::string(1, '\x0c');
}

struct Page {
  std::string head, tail;
  std::vector<std::string> rows;
};

// Sorts the lines of a page by their first two characters and drops the others. The tail has no
// line break after it, so a missing one means that the line runs to the end of the page.
Page split(const std::string& page) {
  Page out;
  size_t at = 0;
  while (at < page.size()) {
    size_t end = page.find('\n', at);
    if (end == std::string::npos) end = page.size();
    const std::string line = page.substr(at, end - at);
    if (line.rfind("H[", 0) == 0) out.head = line;
    if (line.rfind("R[", 0) == 0) out.rows.push_back(line);
    if (line.rfind("T[", 0) == 0) out.tail = line;
    at = end + 1;
  }
  return out;
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sx::makeFolders(tree_ / "site\\HTTPFS\\"));
    ASSERT_TRUE(sx::makeFolders(tree_ / "music\\a b&c+d\\deeper\\"));
    ASSERT_TRUE(sx::makeFolders(tree_ / "music\\가요\\"));
    put("site\\HTTPFS\\FileList.frm", kTemplate);
    put("music\\song.mp3", taggedSong("<script>x</script>", "가수", "앨범"));
    put("music\\readme.txt", "hello");
    put("music\\note.___", "note");
    // One size lies above 4294967296 and one below it, so the cells and the size order both show
    // whether 64 bits are kept.
    makeSparse(tree_ / "music\\big.bin", 5000000000ull);
    makeSparse(tree_ / "music\\four.bin", 4000000000ull);
    // Location 0 is a real folder with a mask, location 1 a folder that does not exist.
    locations_ = tree_ / "music\\*.*;" + tree_ / "missing\\;";
  }
  // A fatal check here leaves only put, not the test that called it, so the message names the file
  // that failed.
  void put(const std::string& relative, const std::string& bytes) {
    sx::File file;
    ASSERT_TRUE(file.open(tree_ / relative, sx::File::Mode::Write)) << relative;
    ASSERT_TRUE(file.writeAll(bytes));
  }
  // buildListing reads and changes sortState_, so each call starts from what the one before left
  // behind.
  sx::ListingPage list(std::string_view path, std::string_view query = "", bool download = true, bool play = true) {
    sx::ListingRequest request;
    request.locations = locations_;
    request.path = path;
    request.query = query;
    request.downloadRight = download;
    request.playRight = play;
    request.webHostingFolder = site_;
    return sx::buildListing(request, sortState_);
  }
  // Finds a row by its name cell: the name must follow the end of a tag and a space, and be
  // followed by a tag, a space or the next cell. It is given as the page shows it, with & already
  // escaped. An empty result means that there is no such row.
  std::string rowOf(const Page& page, std::string_view name) {
    for (const std::string& row : page.rows)
      if (row.find(std::string("> ") + std::string(name) + "<") != std::string::npos ||
          row.find(std::string("> ") + std::string(name) + " ") != std::string::npos ||
          row.find(std::string("> ") + std::string(name) + "|") != std::string::npos)
        return row;
    return "";
  }

  sx::testing::TempTree tree_{"listing"};
  std::string site_ = tree_ / "site\\";
  std::string locations_;
  int sortState_ = 0;
};

TEST_F(Listing, RootPageListsTheLocationsOfTheGroup) {
  const sx::ListingPage result = list("");
  EXPECT_EQ(result.status, 200);
  const Page page = split(result.page);
  // The root has no folder above it and no songs of its own, so the last two parts of the head are
  // empty.
  EXPECT_EQ(page.head, "H[/|/||]");
  ASSERT_EQ(page.rows.size(), 2u) << result.page;
  // The time cell holds the folder's real date, so the text before it and the text after it are
  // compared separately.
  EXPECT_EQ(page.rows[0].rfind("R[<a href=/0><img src=/HOSTING/HTTPFS/DIR.GIF alt=\"폴더\" title=\"폴더\"> music</a>|&lt;DIR&gt;|", 0), 0u)
      << page.rows[0];
  EXPECT_NE(page.rows[0].find("|<br>|<br>|<br>]"), std::string::npos) << page.rows[0];
  // A location that cannot be read keeps its row and its number, with error in the time cell.
  EXPECT_EQ(page.rows[1], "R[<a href=/1><img src=/HOSTING/HTTPFS/DIR.GIF alt=\"폴더\" title=\"폴더\"> missing</a>|&lt;DIR&gt;|error|<br>|<br>|<br>]");
  EXPECT_EQ(page.tail, "T[폴더 2개|Sonarix HttpFS Ver 3.21|/]");

  // Eleven locations: a listing path names a location by one digit, so only ten are links.
  locations_.clear();
  // Entries may repeat and need not exist: music\deeper is not there, yet every entry gives a row.
  for (int i = 0; i < 11; ++i) locations_ += tree_ / ("music\\" + std::string(i % 2 ? "가요" : "deeper")) + "\\;";
  const Page eleven = split(list("").page);
  ASSERT_EQ(eleven.rows.size(), 11u);
  EXPECT_NE(eleven.rows[9].find("<a href=/9>"), std::string::npos);
  EXPECT_EQ(eleven.rows[10].find("<a href"), std::string::npos) << eleven.rows[10];
}

TEST_F(Listing, FolderPageRowsCellsAndTotals) {
  const sx::ListingPage result = list("0");
  ASSERT_EQ(result.status, 200);
  const Page page = split(result.page);
  // The current folder is plain text in the path. Below the root, the up link and the play lists
  // of the whole folder appear as well.
  EXPECT_EQ(page.head,
            "H[<a href=/>/</a>music/|music|<a class=big href=/><img src=/HOSTING/HTTPFS/UPDIR.GIF alt=\"위로\" title=\"위로\"> 위로</a>|"
            "<a href=/0/ALL.PLS><img src=/HOSTING/HTTPFS/ListenAll.gif alt=\"모두 듣기\" title=\"모두 듣기\"></a> "
            "<a href=/0/ALL.M3U title=\"M3U 재생목록\">M3U</a>]");
  // Folders first, then files; the attribute file is never listed.
  ASSERT_EQ(page.rows.size(), 7u) << result.page;
  // In the link the space, & and + are percent-encoded, while in the shown text only & is escaped.
  EXPECT_NE(rowOf(page, "a b&amp;c+d").find("<a href=/0/a%20b%26c%2Bd>"), std::string::npos) << result.page;

  const std::string song = rowOf(page, "song.mp3");
  // With both rights a song offers a play list in two formats, a button that plays it in the page,
  // and the download.
  EXPECT_NE(song.find("<a href=/0/song.pls><img src=/HOSTING/HTTPFS/MP3.GIF alt=\"듣기\" title=\"듣기\"> song.mp3</a> "
                      "<a href=/0/song.m3u title=\"M3U 재생목록\">M3U</a> "
                      "<button type=button class=play title=\"바로 듣기\" data-src=/0/song.mp3?Play=1>▶</button> "
                      "<a href=/0/song.mp3><img src=/HOSTING/HTTPFS/DOWNLOAD.GIF alt=\"받기\" title=\"받기\"></a>|"),
            std::string::npos)
      << song;
  // The tag text comes from inside the file, so it must be escaped like a name; otherwise a title
  // could put a script into the page.
  EXPECT_NE(song.find("|가수|&lt;script&gt;x&lt;/script&gt;|앨범]"), std::string::npos) << song;
  EXPECT_EQ(result.page.find("<script>"), std::string::npos);

  EXPECT_NE(rowOf(page, "big.bin").find("|5,000 M|"), std::string::npos) << rowOf(page, "big.bin");
  EXPECT_NE(rowOf(page, "four.bin").find("|4,000,000,000|"), std::string::npos) << rowOf(page, "four.bin");
  EXPECT_NE(rowOf(page, "note.___").find("<a target=_blank href=/0/note.___><img src=/HOSTING/HTTPFS/TXT.GIF alt=\"글\" title=\"글\">"),
            std::string::npos);
  EXPECT_NE(rowOf(page, "readme.txt").find("<a href=/0/readme.txt><img src=/HOSTING/HTTPFS/TXT.GIF alt=\"글\" title=\"글\"> readme.txt</a>"),
            std::string::npos);
  // The sparse files give 9,000,000,000 bytes and the small ones add 384 + 5 + 4, so the sum is
  // 9,000,000,393, far beyond 32 bits. Only the leading part is compared.
  EXPECT_EQ(page.tail.rfind("T[폴더 2개, 파일 5개, 합계 9,000,000,", 0), 0u) << page.tail;

  // The attribute file is never listed.
  put("music\\a b&c+d\\SONARIX.ATT", "[Config]\r\nFolderAttr=3\r\n");
  // The value 3 shows files and folders alike, so the single row, deeper, proves that the
  // attribute file is left out by its name.
  const sx::ListingPage below = list("0\\a b&c+d");
  EXPECT_EQ(split(below.page).rows.size(), 1u) << below.page;
  EXPECT_EQ(below.page.find("SONARIX.ATT"), std::string::npos);

  // A folder below a location: the breadcrumb links every segment but the last.
  const Page deeper = split(list("0\\a b&c+d\\deeper").page);
  // The up link leads to the parent, the same address as the last linked segment of the path.
  EXPECT_EQ(deeper.head.rfind("H[<a href=/>/</a><a href=/0/>music/</a><a href=/0/a%20b%26c%2Bd/>a b&amp;c+d/</a>"
                              "deeper/|deeper|<a class=big href=/0/a%20b%26c%2Bd/>",
                              0),
            0u)
      << deeper.head;
}

TEST_F(Listing, RightsDecideThePlayAndDownloadLinks) {
  // Rights take away links, not rows. With the play right alone a song keeps its play list, and a
  // text file is listed without a link.
  const Page playOnly = split(list("0", "", false, true).page);
  const std::string song = rowOf(playOnly, "song.mp3");
  EXPECT_NE(song.find("<a href=/0/song.pls>"), std::string::npos) << song;
  EXPECT_EQ(song.find("DOWNLOAD.GIF"), std::string::npos) << song;
  EXPECT_EQ(rowOf(playOnly, "readme.txt").find("<a href"), std::string::npos);

  const Page neither = split(list("0", "", false, false).page);
  EXPECT_EQ(rowOf(neither, "song.mp3").find("<a href"), std::string::npos) << rowOf(neither, "song.mp3");
}

TEST_F(Listing, AttributeFilesOfTheFolderAndItsParents) {
  put("music\\가요\\a.mp3", taggedSong("t", "a", "b"));
  ASSERT_TRUE(sx::makeFolders(tree_ / "music\\가요\\sub\\"));
  // The value 1 shows files only, so sub is missing from the page.
  put("music\\가요\\SONARIX.ATT", "[Config]\r\nFolderAttr=1\r\n");
  const Page filesOnly = split(list("0\\가요").page);
  ASSERT_EQ(filesOnly.rows.size(), 1u);
  EXPECT_NE(filesOnly.rows[0].find("a.mp3"), std::string::npos);

  // A parent's 4 hides files and folders of every folder below it.
  put("music\\SONARIX.ATT", "[Config]\r\nFolderAttr=4\r\n");
  // The folder's own value 1 does not win over the 4 of its parent. The result is 0 below, which
  // shows neither files nor folders.
  EXPECT_TRUE(split(list("0\\가요").page).rows.empty());
  EXPECT_TRUE(split(list("0\\a b&c+d\\deeper").page).rows.empty());
  EXPECT_EQ(sx::folderAttributes(tree_ / "music", tree_ / "music\\가요\\"), 0u);
  // The location's own file: 4 there is for the folders below, its own listing keeps its bits.
  EXPECT_EQ(sx::folderAttributes(tree_ / "music", tree_ / "music"), 4u);
  // 3, files and folders, is what remains when no attribute file applies.
  EXPECT_EQ(sx::folderAttributes(tree_ / "music", tree_ / "elsewhere"), 3u) << "a folder not below stops the walk";
}

TEST_F(Listing, SortingFlipsItsDirectionAndWithoutAKeyResets) {
  // Reads the names in page order: the text after the icon up to the next tag or cell.
  auto names = [](const Page& page) {
    std::vector<std::string> out;
    for (const std::string& row : page.rows) {
      const size_t start = row.find("> ") + 2;
      out.push_back(row.substr(start, row.find_first_of("<|", start) - start));
    }
    return out;
  };
  // From state 0 the first click sorts downwards and leaves 1; the second sorts upwards and leaves
  // 0.
  const std::vector<std::string> descending = names(split(list("0", "Sort=N").page));
  EXPECT_EQ(sortState_, 1);
  const std::vector<std::string> ascending = names(split(list("0", "Sort=N").page));
  EXPECT_EQ(sortState_, 0);
  const std::vector<std::string> expectedFiles = {"big.bin", "four.bin", "note.___", "readme.txt", "song.mp3"};
  // The two folders stay on top in both directions. So the first two names are skipped here, and
  // the last two when the other list is read backwards.
  EXPECT_EQ(std::vector<std::string>(ascending.begin() + 2, ascending.end()), expectedFiles);
  EXPECT_EQ(std::vector<std::string>(descending.rbegin(), descending.rend() - 2), expectedFiles);

  // Sizes compare as 64-bit numbers.
  const std::vector<std::string> bySize = names(split(list("0", "Sort=S").page));
  // Cut to 32 bits, 5000000000 would become 705032704 and fall behind four.bin.
  EXPECT_EQ(bySize[2], "big.bin");
  EXPECT_EQ(bySize[3], "four.bin");
  list("0");
  EXPECT_EQ(sortState_, 0);

  // A link that names its direction gives the same order on every reload, whatever the state.
  for (int state : {0, 1, 0}) {
    // Both states are forced in turn, because a direction in the link must win over the stored
    // one.
    sortState_ = state;
    EXPECT_EQ(names(split(list("0", "Sort=N&Dir=a").page)), ascending) << state;
    EXPECT_EQ(sortState_, 0) << "the next plain click on the name goes the other way";
    sortState_ = state;
    EXPECT_EQ(names(split(list("0", "Sort=N&Dir=d").page)), descending) << state;
    EXPECT_EQ(sortState_, 1);
  }
}

TEST_F(Listing, PathsThatMapNowhereAndBrokenTemplates) {
  // In turn: no third location, a location whose folder is missing, a missing subfolder, a climb
  // out of the location, and a path that is no digit.
  for (const char* path : {"2", "1", "0\\nothing", "0\\..\\..", "x"}) EXPECT_EQ(list(path).status, 404) << path;

  put("site\\HTTPFS\\FileList.frm", "head <?=$HttpTitle?><repeat>row");
  // Without the closing repeat tag the part before the block is still filled in, and the error
  // text then ends the page.
  EXPECT_EQ(list("0").page, "head music...Syntex Error");
  put("site\\HTTPFS\\FileList.frm", "no block <?=$HttpTitle?>");
  // Without a repeat block the template goes out as it stands, with its variables unfilled.
  EXPECT_EQ(list("0").page, "no block <?=$HttpTitle?>");
  sx::removeFile(tree_ / "site\\HTTPFS\\FileList.frm");
  EXPECT_EQ(list("").page, "'" + (tree_ / "site\\HTTPFS\\FileList.frm") + "'을 열 수 없습니다.");
}

TEST(ListingCells, SizeCells) {
  // From 4294967296 bytes on the cell shows rounded millions. 5000500223 is first cut to 9766601
  // units, or 5000499712 bytes, and rounds to 5,000; one byte more makes 9766602 full units, or
  // 5000500224 bytes, and rounds to 5,001.
  const struct {
    uint64_t bytes;
    const char* cell;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1234567, "1,234,567"},
               {4294967295ull, "4,294,967,295"},
               {4294967296ull, "4,295 M"},
               {5000000000ull, "5,000 M"},
               {5000499711ull, "5,000 M"},
               {5000500223ull, "5,000 M"},  // cut to whole 512-byte units first
               {5000500224ull, "5,001 M"}};
  for (const auto& c : cases) EXPECT_EQ(sx::sizeCell(c.bytes), c.cell) << c.bytes;
}

TEST(ListingCells, ReadableSizesBesideTheByteCount) {
  // Below 1024 bytes the text is empty. 1048575 is just under 1024 KB and would round to 1024.0
  // KB, so it moves up to 1.0 MB. Small values keep one decimal, 100 MB has none, and thousands of
  // TB get a comma.
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{0, ""},           {1023, ""},           {1024, "1.0 KB"},     {1536, "1.5 KB"},
               {1048575, "1.0 MB"}, {1234567, "1.2 MB"}, {104857600, "100 MB"}, {5000000000ull, "4.7 GB"},
               {2000ull << 40, "2,000 TB"}};
  for (const auto& c : cases) EXPECT_EQ(sx::readableSize(c.bytes), c.text) << c.bytes;
}

}  // namespace
