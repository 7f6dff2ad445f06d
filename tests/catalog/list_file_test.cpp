/*
 * Checks the text format of a catalogue list in both directions, plus the naming and saving of its
 * file. Formatted lines are compared byte for byte, and the longest ones then go back through the
 * reader, so the formatter's caps and the reader's limits have to agree. A main line describes one
 * file, and a line starting with a backslash adds frame texts to the main line before it. The
 * writer must be closed before it is asked whether the old bytes were left unchanged. Texts are
 * counted in bytes, with two for a Korean character.
 */
#include "catalog/list_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "media/id3.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::CatalogueReader;

// The reader takes ownership of the source. A tiny buffer or piece makes lines span several reads,
// which whole-text input would not exercise.
std::unique_ptr<CatalogueReader> readerOf(const std::string& text, size_t buffer = sx::LineReader::kBufferSize,
                                          size_t piece = 0) {
  return CatalogueReader::create(std::make_unique<sx::TextSource>(text, piece), buffer);
}

// A refused line has length 0 and so comes back as an empty string, which is how the tests below
// recognise a refusal.
std::string mainLine(const sx::MainLine& m) {
  char out[sx::kLineBufferSize];
  size_t n = sx::formatMainLine(m, out, sizeof out);
  return std::string(out, n);
}

// Taking the array by reference keeps its length in the type, so a frame list of another size does
// not compile.
std::string continuationLine(const std::string_view (&frames)[sx::kFrameCount]) {
  char out[sx::kLineBufferSize];
  size_t n = sx::formatContinuationLine(frames, out, sizeof out);
  return std::string(out, n);
}

TEST(ListFile, NamesAreTheCrcOfTheUpperCasedLocation) {
  struct Case {
    const char* location;
    const char* name;
    const char* upperFolder;
  };
  // The filter is part of the hashed text: "d:\music" is completed to "D:\MUSIC\*.MP3" and so
  // shares F5F0B5D6 with the location that spells the filter out. The upper-cased folder is given
  // back without the filter.
  const Case cases[] = {
      {"D:\\MP3\\", "F02B6DED.LST", "D:\\MP3\\"},
      {"d:\\music", "F5F0B5D6.LST", "D:\\MUSIC\\"},  // no "\" and no wildcard: the folder, "*.mp3"
      {"D:\\MUSIC\\*.MP3", "F5F0B5D6.LST", "D:\\MUSIC\\"},
      {"D:\\똠\\", "6A6D47F5.LST", "D:\\똠\\"},  // the "c" byte of 똠 stays as it is
      {"\\\\server\\share\\*.*", "75D27A12.LST", "\\\\SERVER\\SHARE\\"},
  };
  for (const Case& c : cases) {
    sx::ListLocation l;
    ASSERT_TRUE(sx::locationListFile(c.location, "C:\\Prog\\", &l)) << c.location;
    EXPECT_EQ(l.listPath, std::string("C:\\Prog\\") + c.name) << c.location;
    EXPECT_EQ(l.upperFolder, c.upperFolder) << c.location;
  }
  sx::ListLocation l;
  ASSERT_TRUE(sx::locationListFile("d:\\Music\\똠\\*.Mp3", "", &l));
  EXPECT_EQ(l.folder, "d:\\Music\\똠\\");  // the walk keeps the folder's own case
  EXPECT_EQ(l.filter, "*.Mp3");
  // A filter with no folder before it names no location, so the call must report failure.
  EXPECT_FALSE(sx::locationListFile("*.mp3", "", &l));
}

// The -2 after the track number marks the layout with the genre as text. Older lines hold a genre
// number in that place, so the reader needs the marker to tell the two apart.
TEST(ListFile, MainLineLayouts) {
  sx::MainLine tagged;
  tagged.path = "D:\\MP3\\가요\\노래.mp3";
  tagged.pathOnly = false;
  tagged.title = "제목";
  tagged.artist = "Say \"hi\"";   // quotes become single quotes
  tagged.album = "a\tb\x01";      // control bytes become blanks
  tagged.year = "2001";
  tagged.comment = "";
  tagged.track = 7;
  tagged.genre = "Rock";
  tagged.summary = "128kbps 44100hz Stereo";
  tagged.hasPlayTime = true;
  tagged.playTime = "3:25";
  EXPECT_EQ(mainLine(tagged),
            "\"D:\\MP3\\가요\\노래.mp3\" \"제목\" \"Say 'hi'\" \"a b \" \"2001\" \"\" 7 -2 \"Rock\" "
            "\"128kbps 44100hz Stereo\" \"3:25\"\r\n");
  // The flag decides, not the text: playTime still holds "3:25" but its field disappears
  // altogether. An empty summary, in contrast, keeps its place as a pair of quotes so that later
  // fields do not shift.
  tagged.hasPlayTime = false;
  tagged.summary = "";
  EXPECT_EQ(mainLine(tagged),
            "\"D:\\MP3\\가요\\노래.mp3\" \"제목\" \"Say 'hi'\" \"a b \" \"2001\" \"\" 7 -2 \"Rock\" \"\"\r\n");

  // pathOnly is left at its default here, which yields the path alone.
  sx::MainLine plain;
  plain.path = "D:\\x\\readme.txt";
  EXPECT_EQ(mainLine(plain), "\"D:\\x\\readme.txt\"\r\n");

  // Paths are written as they are, or not at all.
  for (std::string bad : {std::string(), std::string("D:\\a\"b.mp3"), std::string("D:\\a\rb.mp3"),
                          "D:\\" + std::string(257, 'a')}) {
    plain.path = bad;
    EXPECT_EQ(mainLine(plain), "") << bad;
  }
  const std::string longest = "D:\\" + std::string(256, 'a');  // 259 bytes
  plain.path = longest;
  // The 4 extra bytes are the two quotes and the CR LF. One more path byte, 3 + 257 = 260, was
  // refused in the loop above.
  EXPECT_EQ(mainLine(plain).size(), 259u + 4);

  // A RealMedia text longer than the cap is cut at a character boundary, and a lead byte
  // without its trail byte never pairs with the closing quote.
  sx::MainLine rm;
  rm.path = "D:\\a.rm";
  rm.pathOnly = false;
  std::string longTitle = "a";
  for (int i = 0; i < 60; ++i) longTitle += "가";  // 121 bytes: the cap falls inside a character
  rm.title = longTitle;
  rm.artist = "\xB0";
  rm.album = "\xB0\"x";
  // The play time is flagged but empty, so the line ends with an empty quoted field instead of
  // dropping it.
  rm.hasPlayTime = true;
  std::string line = mainLine(rm);
  // The "a" and 49 whole characters make 1 + 98 = 99 bytes. The 50th character would take bytes
  // 100 and 101, across the cap, so it is left out entirely.
  std::string expectedTitle = longTitle.substr(0, 99);
  EXPECT_EQ(line, "\"D:\\a.rm\" \"" + expectedTitle + "\" \" \" \" 'x\" \"\" \"\" 0 -2 \"\" \"\" \"\"\r\n");
}

// A CR LF inside a text is written as the two characters backslash and n, while a lone CR or LF
// becomes a blank. Either way the frames stay on one physical line.
TEST(ListFile, ContinuationLineRules) {
  std::string_view frames[sx::kFrameCount] = {"제목", "가수", "", "2001", "첫 줄\r\n둘째 줄\r셋\n", "(13)Pop",
                                              "3/12", "", "", "(c) \"me\"", "http://127.0.0.1/", "LAME"};
  EXPECT_EQ(continuationLine(frames),
            "\\\"제목\" \"가수\" \"\" \"2001\" \"첫 줄\\n둘째 줄 셋 \" \"Pop\" \"3/12\" \"\" \"\" \"(c) 'me'\" "
            "\"http://127.0.0.1/\" \"LAME\"\r\n");
  // A genre that is only a reference leaves an empty field; the number is not turned into a name.
  // With the comment emptied too, two empty fields must stand right before the track.
  frames[sx::kGenreFrame] = "(17)";
  frames[sx::kCommentFrame] = "";
  EXPECT_NE(continuationLine(frames).find(" \"\" \"\" \"3/12\""), std::string::npos);
  frames[sx::kGenreFrame] = "Rock (live)";  // only a leading reference goes
  EXPECT_NE(continuationLine(frames).find("\"Rock (live)\""), std::string::npos);
}

// Every field at its longest: the lines the reader must keep whole for a copied list to keep them.
TEST(ListFile, LongestLinesSurviveTheReader) {
  std::string path = "D:\\" + std::string(250, 'p') + "똠.mp3";  // 259 bytes
  ASSERT_EQ(path.size(), sx::kMaxListedPath);
  std::string text(300, 't');
  sx::MainLine m;
  m.path = path;
  m.pathOnly = false;
  m.title = m.artist = m.album = m.year = m.comment = m.genre = m.summary = text;
  // INT_MIN has the longest decimal form of an int, 11 characters with its sign.
  m.track = INT_MIN;
  m.hasPlayTime = true;
  m.playTime = text;
  std::string main = mainLine(m);
  // The constant leaves out the CR LF, hence the 2.
  EXPECT_EQ(main.size(), sx::kLongestMainLine + 2);

  std::string frameText;
  for (int i = 0; i < 129; ++i) frameText += "가";
  frameText += "z";
  // 129 characters of two bytes and the "z" give 259, so the text fills the cap exactly and
  // nothing may be cut.
  ASSERT_EQ(frameText.size(), sx::kFrameTextCap);
  std::string comment;
  while (comment.size() < sx::kCommentReadSize - 1) comment += "똠\r\n";
  std::string_view frames[sx::kFrameCount];
  for (auto& f : frames) f = frameText;
  frames[sx::kCommentFrame] = comment;
  std::string continuation = continuationLine(frames);
  ASSERT_FALSE(continuation.empty());
  EXPECT_LE(continuation.size() - 2, sx::kContinuationLineLimit);
  // The lower bound shows that the input really comes close to the limit; otherwise the round trip
  // below would prove little.
  EXPECT_GE(continuation.size() - 2, sx::kContinuationLineLimit - 8);

  // The same main line comes twice, but only the first has a continuation. The second round
  // therefore shows that frames do not carry over to the next entry.
  auto reader = readerOf(main + continuation + main, 4096, 777);
  ASSERT_TRUE(reader);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(reader->next());
    const sx::CatalogueEntry& e = reader->entry();
    EXPECT_EQ(reader->mainLine(), main.substr(0, main.size() - 2));
    EXPECT_EQ(e.path, path);
    EXPECT_EQ(e.title, text.substr(0, sx::kMainTextCap));
    EXPECT_EQ(e.summary, text.substr(0, sx::kMainTextCap));
    EXPECT_EQ(e.track, INT_MIN);
    EXPECT_EQ(e.playTime, text.substr(0, sx::kPlayTimeCap));
    EXPECT_EQ(e.hasFrames, round == 0);
    if (round == 0) {
      EXPECT_EQ(reader->continuationLine(), continuation.substr(0, continuation.size() - 2));
      EXPECT_EQ(e.frame(0), frameText);
      EXPECT_EQ(e.frame(sx::kFrameCount - 2), frameText);
      EXPECT_EQ(e.frame(sx::kFrameCount - 1), frameText);
      std::string comm = e.frame(sx::kCommentFrame);
      EXPECT_LE(comm.size(), sx::kCommentFrameCap);
      EXPECT_GE(comm.size(), sx::kCommentFrameCap - 3);
      // The reader hands back the escaped line end as written. Each unit is two bytes of character
      // plus backslash and n, so 8 bytes hold two units.
      EXPECT_EQ(comm.substr(0, 8), "똠\\n똠\\n");
    }
  }
  EXPECT_FALSE(reader->next());
}

TEST(ListFile, ReaderRules) {
  const std::string text =
      "\r\n"
      "\\\"orphan\" \"continuation\"\r\n"                                  // no main line before it
      "\"D:\\a.mp3\" \"T\" \"A\" \"B\" \"1999\" \"C\" 3 17\r\n"              // older layout: genre number
      "\"D:\\b.txt\"\r\n"                                                  // path only
      "\"D:\\c.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n"            // no play time
      "\\\"t2\" \"p1\" \"\" \"\" \"c\\n2\" \"\" \"\" \"\" \"\" \"\" \"\" \"enc\"\r\n"
      "[내 CD 1]\n"
      "\"E:\\d.mp3\" \"x\" \"\" \"\" \"\" \"\" 1 -2 \"Pop\" \"VBR 44100hz Stereo\" \"1:02:03\"";
  // A buffer of 7 bytes is shorter than even the path-only line, so lines must be put together
  // from several fills.
  auto reader = readerOf(text, 7);
  ASSERT_TRUE(reader);

  // The first call must pass over both the empty line and the continuation that has no main line
  // to belong to.
  ASSERT_TRUE(reader->next());
  const sx::CatalogueEntry* e = &reader->entry();
  EXPECT_STREQ(e->path, "D:\\a.mp3");
  EXPECT_STREQ(e->title, "T");
  EXPECT_STREQ(e->comment, "C");
  EXPECT_EQ(e->track, 3);
  EXPECT_EQ(e->genreIndex, 17);
  EXPECT_STREQ(e->genre, sx::genreName(17));
  EXPECT_STREQ(e->summary, "");
  EXPECT_FALSE(e->hasPlayTime);
  EXPECT_FALSE(e->hasFrames);

  ASSERT_TRUE(reader->next());
  e = &reader->entry();
  EXPECT_STREQ(e->path, "D:\\b.txt");
  EXPECT_TRUE(e->pathOnly);
  // The entry before had title "T" and track 3, so blanks here show that a path-only line clears
  // the old fields.
  EXPECT_STREQ(e->title, "");
  EXPECT_EQ(e->track, 0);

  ASSERT_TRUE(reader->next());
  // The path is asked for before the entry of this line, so it has to be available on its own.
  EXPECT_STREQ(reader->path(), "D:\\c.mp3");
  e = &reader->entry();
  EXPECT_EQ(e->genreIndex, -1);
  EXPECT_FALSE(e->hasPlayTime);
  // The continuation belongs to this entry and is not returned by a call of its own.
  ASSERT_TRUE(e->hasFrames);
  EXPECT_STREQ(e->frame(0), "t2");
  EXPECT_STREQ(e->frame(sx::kCommentFrame), "c\\n2");
  EXPECT_STREQ(e->frame(sx::kFrameCount - 1), "enc");

  ASSERT_TRUE(reader->next());
  EXPECT_TRUE(reader->isSection());
  EXPECT_TRUE(reader->entry().section);
  // The brackets are stripped, and path carries the section's title.
  EXPECT_STREQ(reader->entry().path, "내 CD 1");

  ASSERT_TRUE(reader->next());
  e = &reader->entry();
  EXPECT_STREQ(e->path, "E:\\d.mp3");
  EXPECT_STREQ(e->genre, "Pop");
  EXPECT_TRUE(e->hasPlayTime);
  EXPECT_STREQ(e->playTime, "1:02:03");
  // The last line had no line end and was still delivered. Reaching the end afterwards is not a
  // failure.
  EXPECT_FALSE(reader->next());
  EXPECT_FALSE(reader->failed());
}

// A missing or unreadable number must give -1 rather than 0, because 0 is itself a valid ID3v1
// genre. Fields before the cut stay usable.
TEST(ListFile, LineCutBeforeItsMarkerHasNoGenre) {
  for (const char* line : {"\"D:\\a.mp3\" \"T\"", "\"D:\\a.mp3\" \"T\" \"A\" \"B\" \"1999\" \"C\" 3",
                           "\"D:\\a.mp3\" \"T\" \"A\" \"B\" \"1999\" \"C\" 3 x"}) {
    auto reader = readerOf(std::string(line) + "\r\n");
    ASSERT_TRUE(reader && reader->next());
    const sx::CatalogueEntry& e = reader->entry();
    EXPECT_STREQ(e.title, "T") << line;
    EXPECT_EQ(e.genreIndex, -1) << line;
    EXPECT_STREQ(e.genre, "") << line;
  }
}

// Beside an old list the writer makes its file only once the output leaves the old bytes: the
// same output makes nothing, any other (a change inside, a shorter or a longer one, pieces larger
// than the writer's buffer) makes the whole new output.
TEST(ListFile, WriterMakesNothingForTheSameBytes) {
  sx::testing::TempTree dir("unless_same");
  const std::string old = "\"A\\x.mp3\"\r\n\\\"t\"\r\n" + std::string(300000, 'z') + "\r\n\"A\\y.mp3\"\r\n";
  ASSERT_TRUE(sx::testing::writeBytes(dir / "old.LST", old));
  // The second case splits the same bytes at 7 and 250007. The third changes only byte 20 and
  // keeps the length, so comparing sizes would not notice it. The last writes nothing, which still
  // differs from the old list and must make an empty file.
  struct Case {
    std::vector<std::string> pieces;
    bool unchanged;
  } cases[] = {
      {{old}, true},
      {{old.substr(0, 7), old.substr(7, 250000), old.substr(250007)}, true},
      {{old.substr(0, 20), "Q", old.substr(21)}, false},
      {{old.substr(0, old.size() - 5)}, false},
      {{old, "\"A\\z.mp3\"\r\n"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (const std::string& p : c.pieces) expected += p;
    // A file left by the case before would hide that this one made nothing.
    sx::removeFile(dir / "new.TMP");
    sx::ListWriter out;
    ASSERT_TRUE(out.openUnlessSame(dir / "new.TMP", dir / "old.LST"));
    for (const std::string& p : c.pieces) ASSERT_TRUE(out.write(p));
    // An output that is merely the beginning of the old list matches at every write, so the
    // difference shows only once the end is known.
    ASSERT_TRUE(out.close());
    EXPECT_EQ(out.unchanged(), c.unchanged) << expected.size();
    // After a late difference the new file must also hold the bytes that had matched until then,
    // not just those from the difference on.
    EXPECT_EQ(sx::testing::readBytes(dir / "new.TMP"), c.unchanged ? "<missing>" : expected) << expected.size();
  }
  sx::ListWriter out;
  // With no old list to compare against, opening fails.
  EXPECT_FALSE(out.openUnlessSame(dir / "new.TMP", dir / "absent.LST"));
}

}  // namespace
