/*
 * Checks the text of HTTP answers and of the playlist documents that point back at the server. The
 * first tests fill a ResponseHeader and compare what buildResponse makes of it, and call
 * contentTypeFor and icyUrlLine on their own as well. The Playlists fixture writes small files
 * into a temporary tree, because the playlist functions answer according to what is on disk. The
 * byte counts rest on Korean literals taking two bytes per character, so the source has to be
 * compiled with such a character set.
 */
#include "httpfs/response_header.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "core/fsys.h"
#include "httpfs/playlists.h"
#include "tests/support/temp_tree.h"

namespace {

constexpr const char* kDate = "Mon, 21 Dec 2026 05:00:00 GMT";
constexpr const char* kModified = "Sun, 20 Dec 2026 10:11:12 GMT";

// Describes a 4000-byte file answer whose code is left at its default; tests then change the
// fields they care about. Both name fields are filled whatever the path, so the text-file case can
// show that no icy-name line appears there. icyUrl stays empty, which keeps an icy-url line out of
// the expected texts.
sx::ResponseHeader fileHeader(const char* path, const char* userAgent) {
  sx::ResponseHeader h;
  h.date = kDate;
  h.isFile = true;
  h.filePath = path;
  h.length = 4000;
  h.lastModified = kModified;
  h.attributes = sx::kAttrArchive;
  h.userAgent = userAgent;
  h.viewMini = 1;
  h.serverSign = "소나방송";
  h.songName = "가수 - 노래";
  return h;
}

TEST(Response, GoldenHeaders) {
  sx::ResponseHeader page;
  page.date = kDate;
  page.body = "<b>안녕</b>";
  // Content-Length counts bytes, not characters: 7 for the tags plus 2 characters of 2 bytes each
  // make 11. Comparing the whole string also fixes the order of the header lines.
  EXPECT_EQ(sx::buildResponse(page),
            "HTTP/1.0 200 OK\r\nServer: Sonarix/3.21\r\nDate: Mon, 21 Dec 2026 05:00:00 GMT\r\n"
            "Content-Type: text/html\r\nAccept-Ranges: bytes\r\nContent-Length: 11\r\n\r\n<b>안녕</b>");

  EXPECT_EQ(sx::buildResponse(fileHeader("C:\\MP3\\a.mp3", "WinampMPEG/5.66")),
            "HTTP/1.0 200 OK\r\nServer: Sonarix/3.21\r\nDate: Mon, 21 Dec 2026 05:00:00 GMT\r\n"
            "Content-Type: audio/mpeg\r\nicy-name:소나방송가수 - 노래\r\nAccept-Ranges: bytes\r\n"
            "Last-Modified: Sun, 20 Dec 2026 10:11:12 GMT\r\nFileAttr: A\r\nContent-Length: 4000\r\n\r\n");

  // Both agents start with Mozilla/5.0, yet the desktop one is given a download type and the
  // Android one audio/mpeg. The upper-case extension shows that the mp3 test ignores case.
  const std::string browser = sx::buildResponse(fileHeader("C:\\MP3\\a.MP3", "Mozilla/5.0 (X11; Linux x86_64)"));
  EXPECT_NE(browser.find("Content-Type: application/download\r\n"), std::string::npos) << browser;
  const std::string android = sx::buildResponse(fileHeader("C:\\MP3\\a.mp3", "Mozilla/5.0 (Linux; Android 14)"));
  EXPECT_NE(android.find("Content-Type: audio/mpeg\r\n"), std::string::npos);

  EXPECT_EQ(sx::buildResponse(fileHeader("C:\\docs\\read.txt", "curl/8")),
            "HTTP/1.0 200 OK\r\nServer: Sonarix/3.21\r\nDate: Mon, 21 Dec 2026 05:00:00 GMT\r\n"
            "Content-Type: text/plain\r\nAccept-Ranges: bytes\r\n"
            "Last-Modified: Sun, 20 Dec 2026 10:11:12 GMT\r\nFileAttr: A\r\nContent-Length: 4000\r\n\r\n");

  // A partial answer and a file past 4 GiB.
  sx::ResponseHeader partial = fileHeader("C:\\big.bin", "Wget/1.21");
  partial.code = 206;
  partial.reason = "Partial Content";
  // The last position of a range is inclusive: 4999999999 - 1000 + 1 = 4999999000 bytes. These
  // numbers exceed 4294967295, so a 32-bit step anywhere on the way to the text would change the
  // digits.
  partial.length = 5000000000ull - 1000;
  partial.range = sx::ContentRange{1000, 5000000000ull - 1, 5000000000ull};
  const std::string text = sx::buildResponse(partial);
  EXPECT_NE(text.find("HTTP/1.0 206 Partial Content\r\n"), std::string::npos);
  EXPECT_NE(text.find("Content-Range: bytes 1000-4999999999/5000000000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Content-Length: 4999999000\r\n"), std::string::npos) << text;
}

TEST(Response, ContentTypes) {
  // An extension without a type of its own, like wmv, falls back to text/plain, and so does a name
  // without one. In the last path the dot belongs to the folder, so the search for an extension
  // must not cross the backslash.
  const struct {
    const char* path;
    const char* type;
  } cases[] = {{"a.HTM", "text/html"},  {"a.gif", "image/gif"},     {"a.bmp", "image/bmp"},
               {"a.jpg", "image/jpeg"}, {"a.pdf", "application/pdf"}, {"a.exe", "application/octet-stream"},
               {"a.wmv", "text/plain"}, {"noextension", "text/plain"}, {"dir.d\\file", "text/plain"}};
  for (const auto& c : cases) EXPECT_EQ(sx::contentTypeFor(c.path, "WinampMPEG/5"), c.type) << c.path;
}

TEST(Response, IcyLinesCarryNoLineBreaksAndNoFormats) {
  sx::ResponseHeader h = fileHeader("C:\\a.mp3", "WinampMPEG/5.66");
  // CR and LF each become one space, which is why the expected name has two spaces before
  // X-Injected. Left in, they would end the icy-name line and start a header of the song's
  // choosing.
  h.songName = "가수\r\nX-Injected: 1";
  h.icyUrl = "HTTP://radio.test/now?song=%s&x=%d%n";
  h.localStamp = "20261221140000";
  const std::string text = sx::buildResponse(h);
  EXPECT_EQ(text.find("\r\nX-Injected"), std::string::npos) << text;
  EXPECT_NE(text.find("icy-name:소나방송가수  X-Injected: 1\r\n"), std::string::npos) << text;
  // The second argument picks the spelling of the scheme: 1 gives hTtP and 0 gives http, whatever
  // case the configured address uses.
  EXPECT_EQ(sx::icyUrlLine(h.icyUrl, 1, h.localStamp, "소나방송가수  X-Injected: 1").substr(0, 26),
            "icy-url:hTtP://radio.test/");
  const std::string line = sx::icyUrlLine(h.icyUrl, 0, h.localStamp, "소나방송가수  X-Injected: 1");
  EXPECT_EQ(line.rfind("icy-url:http://radio.test/now?song=", 0), 0u) << line;
  // The %d and %n of the address come out as plain characters, so the address must never be used
  // as a printf format. The time stamp is appended as the last parameter.
  EXPECT_NE(line.find("&x=%d%n&Time=20261221140000\r\n"), std::string::npos) << line;
  EXPECT_EQ(sx::icyUrlLine("", 1, h.localStamp, "x"), "");
}

// Builds a hosting folder with two mp3 files and one text file, and a play folder with one mp3.
// The entry counts expected by the tests depend on exactly this set.
class Playlists : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sx::makeFolders(tree_ / "hosting\\songs\\"));
    ASSERT_TRUE(sx::makeFolders(tree_ / "play\\"));
    put("hosting\\songs\\첫 곡.mp3");
    put("hosting\\songs\\b&c.mp3");
    put("hosting\\songs\\notes.txt");
    put("play\\웹곡.mp3");
  }
  // A failed ASSERT leaves only this helper, not SetUp, so the remaining files are still
  // attempted.
  void put(const std::string& relative) {
    sx::File file;
    ASSERT_TRUE(file.open(tree_ / relative, sx::File::Mode::Write));
    ASSERT_TRUE(file.writeAll(std::string(300, '\0')));
  }
  sx::PlaylistPlaces places() {
    // The paths go into fixture members first, so they stay alive while a test uses the returned
    // places.
    hosting_ = tree_ / "hosting\\";
    play_ = tree_ / "play\\";
    return {"127.0.0.1:8080", play_, hosting_};
  }
  sx::testing::TempTree tree_{"playlists"};
  std::string hosting_, play_;
};

TEST_F(Playlists, OneEntryAndWholeFolder) {
  // With true the name is relative to the play folder and yields a WEBPLAY address; with false,
  // further down, a full path below the hosting folder yields a HOSTING one. The requested .pls
  // name is mapped to the mp3 of the same name, which has to exist.
  EXPECT_EQ(sx::webPlaylist(places(), "웹곡.pls", true).value_or("none"),
            "[playlist]\r\nVersion=2\r\nNumberOfEntries=1\r\n\r\n"
            "File1=http://127.0.0.1:8080/WEBPLAY/웹곡.mp3?User=WebPlayer\r\nTitle1=[PLS] 웹곡\r\n");
  EXPECT_FALSE(sx::webPlaylist(places(), "없는곡.pls", true));

  const std::string hosted = sx::webPlaylist(places(), tree_ / "hosting\\songs\\첫 곡.pls", false).value_or("");
  EXPECT_NE(hosted.find("File1=http://127.0.0.1:8080/HOSTING/songs/첫%20곡.mp3?User=WebPlayer\r\n"), std::string::npos)
      << hosted;

  const std::string all = sx::folderPlaylist(places(), tree_ / "hosting\\songs").value_or("");
  // rfind with position 0 can match only at the start, so this is a prefix test. The count is 2
  // because notes.txt is left out.
  EXPECT_EQ(all.rfind("[playlist]\r\nVersion=2\r\nNumberOfEntries=2\r\n\r\n", 0), 0u) << all;
  EXPECT_NE(all.find("/HOSTING/songs/b%26c.mp3?User=WebPlayer\r\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("notes.txt"), std::string::npos);
  EXPECT_FALSE(sx::folderPlaylist(places(), tree_ / "play\\none"));
}

TEST_F(Playlists, ListingListsNameTheFilesForTheAccount) {
  // The leading number of the requested path selects a location from the list: 0 is the only entry
  // here, so 5 gives no playlist. ALL.PLS asks for the whole folder instead of one song.
  const std::string locations = tree_ / "hosting\\*.*";
  const std::string one = sx::listingPlaylist(locations, "0\\songs\\b&c.pls", "h:81", "kim").value_or("");
  EXPECT_NE(one.find("NumberOfEntries=1\r\n"), std::string::npos) << one;
  EXPECT_NE(one.find("b%26c.mp3?User=kim\r\nTitle1=[PLS] b&c\r\n"), std::string::npos) << one;
  const std::string all = sx::listingPlaylist(locations, "0\\songs\\ALL.PLS", "h:81", "kim").value_or("");
  EXPECT_NE(all.find("NumberOfEntries=2\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("File2="), std::string::npos);
  EXPECT_FALSE(sx::listingPlaylist(locations, "0\\songs\\none.pls", "h:81", "kim"));
  EXPECT_FALSE(sx::listingPlaylist(locations, "5\\songs\\b&c.pls", "h:81", "kim"));
}

TEST(Asx, ReferenceToTheWmvFile) {
  EXPECT_EQ(sx::asxReference("h:81", "clips\\movie.asx"),
            "<ASX version = \"3.0\">\r\n<Entry>\r\n<Ref href=\"http://h:81/WEBPLAY/clips/movie.wmv?User=WebPlayer\"/>"
            "\r\n</Entry>\r\n</ASX>\r\n");
  // The address sits in a quoted XML attribute, so a raw quote would end it early. The ampersand
  // becomes an entity here, unlike the %26 in the playlists.
  EXPECT_NE(sx::asxReference("h", "a\"b&c.asx").find("a&quot;b&amp;c.wmv"), std::string::npos);
}

}  // namespace
