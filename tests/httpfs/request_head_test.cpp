/*
 * Feeds literal request text to the head parser and compares the fields it fills: method flags,
 * path, query, headers and the offset where the body starts. The path goes through
 * percent-decoding first and the check for climbing components after it, and both steps are also
 * tested alone. The last test pins the status phrases and bodies sent back. Tables carry the edge
 * cases, with the input streamed into the failure message so that a broken row can be told apart.
 */
#include "httpfs/request_head.h"

#include <gtest/gtest.h>

#include <string>

#include "httpfs/replies.h"

namespace {

using sx::HeadError;

// Two rows expect the same Korean path, one from UTF-8 escapes and one from CP949 escapes. The
// literals here must therefore be compiled as CP949 bytes, or both rows fail. Slashes become
// backslashes, and a plus turns into a blank even in the path, while %2B stays a plus.
TEST(RequestPath, DecodingTable) {
  const struct {
    const char* raw;
    const char* path;
  } cases[] = {
      {"/C:/MP3/a%20b.mp3", "\\C:\\MP3\\a b.mp3"},
      {"/0/%EA%B0%80%EC%9A%94/", "\\0\\가요\\"},          // UTF-8 from a browser becomes CP949
      {"/0/%B0%A1%BF%E4/", "\\0\\가요\\"},                // CP949 from our own client stays
      {"/a+b/c%2Bd", "\\a b\\c+d"},
      {"/%41%42", "\\AB"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::decodeRequestPath(c.raw), c.path) << c.raw;
  // Overlong input is cut at the limit, not refused.
  EXPECT_EQ(sx::decodeRequestPath(std::string(1000, 'a')).size(), sx::kRequestPathLimit);
}

TEST(RequestPath, ClimbingComponents) {
  // A component that is exactly two dots is enough, even where the path as a whole would stay
  // inside, as in a\.. here.
  for (const char* path : {"..", "a\\..", "..\\a", "HOSTING\\..\\x", "a\\..\\..\\b"})
    EXPECT_TRUE(sx::climbsAbove(path)) << path;
  // Dots that are only part of a longer component, or three of them, are ordinary names.
  for (const char* path : {"a..b", "...", "a\\...\\b", "..a", "a\\b..", ""}) EXPECT_FALSE(sx::climbsAbove(path)) << path;
}

TEST(RequestHead, RequestLineAndHeaders) {
  const std::string request =
      "GET /C:/MP3/%EA%B0%80.mp3?User=kim&Psw=x HTTP/1.1\r\n"
      "User-Agent: WinampMPEG/5.66, Ultravox/2.1 and much more text than it keeps\r\n"
      "Host: 127.0.0.1\r\n"
      "Range: bytes=1000-2000\r\n"
      "Authorization: Basic a2ltOnB3\r\n"
      "MyConnection: Keep-Alive\r\n"
      "user-agent: ignored, wrong case\r\n"
      "\r\n"
      "body";
  // The port is passed in because a Host line without one gets it appended, as the host check
  // below shows.
  const sx::RequestHead head = sx::parseRequestHead(request, 8080);
  EXPECT_EQ(head.error, HeadError::None);
  EXPECT_FALSE(head.post);
  // The leading separator that decodeRequestPath keeps is gone here, so the path starts at the
  // drive.
  EXPECT_EQ(head.path, "C:\\MP3\\가.mp3");
  EXPECT_EQ(head.query, "User=kim&Psw=x");
  // The later lower-case user-agent line must not replace this value: header names are matched
  // with their case.
  EXPECT_EQ(head.userAgent, "WinampMPEG/5.66, Ultravox/2.1 and much ");  // 39 bytes
  EXPECT_TRUE(head.winamp());
  EXPECT_EQ(head.host, "127.0.0.1:8080");
  ASSERT_TRUE(head.rangeStart.has_value());
  EXPECT_EQ(*head.rangeStart, 1000u);
  EXPECT_EQ(head.authorization, "a2ltOnB3");
  EXPECT_TRUE(head.keepAlive);
  // bodyStart is an offset into the whole request text, just past the blank line.
  EXPECT_EQ(request.substr(head.bodyStart), "body");
}

TEST(RequestHead, ErrorsAndEdgeValues) {
  // The %2E%2E row shows that climbing is judged on the decoded path; checked on the raw text, it
  // would pass. Methods are matched in upper case, so "get" is a bad method.
  const struct {
    const char* request;
    HeadError error;
  } errors[] = {
      {"get / HTTP/1.0\r\n\r\n", HeadError::BadMethod},
      {"HEAD / HTTP/1.0\r\n\r\n", HeadError::None},  // a standard client's look at the head only
      {"PUT / HTTP/1.0\r\n\r\n", HeadError::BadMethod},
      {"GET  HTTP/1.0\r\n\r\n", HeadError::None},  // the URL is "HTTP/1.0": a path, not an error
      {"GET\r\n\r\n", HeadError::EmptyPath},
      {"GET /HOSTING/../Sonarix.INI HTTP/1.0\r\n\r\n", HeadError::Climbs},
      {"GET /HOSTING/%2E%2E/Sonarix.INI HTTP/1.0\r\n\r\n", HeadError::Climbs},
      {"GET /HOSTING\\..\\x HTTP/1.0\r\n\r\n", HeadError::Climbs},
      {"POST /SendReqSong.htm HTTP/1.0\r\n\r\n", HeadError::None},
  };
  for (const auto& c : errors) EXPECT_EQ(sx::parseRequestHead(c.request, 80).error, c.error) << c.request;
  EXPECT_TRUE(sx::parseRequestHead("HEAD /a HTTP/1.1\r\n\r\n", 80).headOnly);
  EXPECT_FALSE(sx::parseRequestHead("GET /a HTTP/1.1\r\n\r\n", 80).headOnly);

  // A Host value with a blank, a quote or an angle bracket is dropped whole. A suffix range such
  // as -500 reads as start 0 here, a start of 5000000000 needs more than 32 bits, and
  // Content-Length stops at the first character that is not a digit.
  const struct {
    const char* header;
    const char* host;
    std::optional<uint64_t> range;
    int64_t length;
  } values[] = {
      {"Host: example.test:81", "example.test:81", std::nullopt, 0},
      {"Host: a b", "", std::nullopt, 0},
      {"Host: x\">", "", std::nullopt, 0},
      {"Range: bytes=-500", "", uint64_t{0}, 0},
      {"Range: bytes=5000000000-", "", uint64_t{5000000000}, 0},
      {"Range: items=5-", "", std::nullopt, 0},
      {"Content-Length: 123abc", "", std::nullopt, 123},
  };
  for (const auto& c : values) {
    const std::string request = std::string("GET / HTTP/1.0\r\n") + c.header + "\r\n\r\n";
    const sx::RequestHead head = sx::parseRequestHead(request, 80);
    EXPECT_EQ(head.host, c.host) << c.header;
    EXPECT_EQ(head.rangeStart, c.range) << c.header;
    EXPECT_EQ(head.contentLength, c.length) << c.header;
  }
  // Port 80 adds nothing; a long Host keeps room for the port.
  EXPECT_EQ(sx::parseRequestHead("GET / HTTP/1.0\r\nHost: h\r\n\r\n", 80).host, "h");
  // 259 is 254 bytes of the name plus the five of ":8080".
  EXPECT_EQ(sx::parseRequestHead("GET / HTTP/1.0\r\nHost: " + std::string(300, 'h') + "\r\n\r\n", 8080).host.size(),
            259u);
}

TEST(RequestHead, LineBreaksAndTheEndOfTheHead) {
  // LF alone, CR alone and LF CR pairs all end lines.
  const sx::RequestHead head = sx::parseRequestHead("GET /a HTTP/1.0\n\rUser-Agent: Sonarix/3.21\rHost: h\n\nbody", 80);
  EXPECT_EQ(head.userAgent, "Sonarix/3.21");
  EXPECT_EQ(head.host, "h");
  // A single line break after the last header is not the end; it takes an empty line, whichever
  // break style is used.
  EXPECT_FALSE(sx::headComplete("GET / HTTP/1.0\r\nHost: h\r\n"));
  EXPECT_TRUE(sx::headComplete("GET / HTTP/1.0\r\nHost: h\r\n\r\n"));
  EXPECT_TRUE(sx::headComplete("GET / HTTP/1.0\n\n"));
  EXPECT_FALSE(sx::headComplete(""));
}

// Clients may see these strings byte for byte, so the table fixes them as they are spelled. Codes
// 491 and 500 have no sentence of their own and get the generic body with the number in it.
TEST(Replies, PhrasesAndBodiesKeepTheirSpelling) {
  const struct {
    int code;
    const char* reason;
    const char* body;
  } cases[] = {
      {200, "OK", "OK"},
      {202, "OK", "성공적으로 로그인되었습니다"},
      {400, "Bad Requst", "잘못된 HTTP요청입니다"},
      {401, "Not Allow Requst", "접근 권한이 없습니다"},
      {480, "Not Registed", "서버에 등록되어 있지 않습니다"},
      {482, "Not Logined", "먼저 로그인하세요"},
      {487, "UserLimit", "이미 받고 있는 파일이 있습니다"},
      {491, "Expired License", "오류: 491"},
      {500, "Server Internal Error", "오류: 500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sx::reasonPhrase(c.code), c.reason) << c.code;
    EXPECT_EQ(sx::statusBody(c.code), c.body) << c.code;
  }
}

}  // namespace
