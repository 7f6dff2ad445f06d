/*
 * Checks which texts readRealMedia takes out of a RealMedia file and how it copes with cut or
 * oversized ones. The helpers put together a file header, a content chunk and name-value
 * properties as byte strings, and read() runs the reader over them and returns the filled fields.
 * The chunks between are mostly filler, so the tests lean on marks and names being found, not on a
 * well-formed chunk chain.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "media/mpeg.h"
#include "tests/media/tag_bytes.h"

namespace {

using namespace sxtest;
using namespace std::string_literals;

std::string be16(size_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// Each text follows its own 16-bit length, and the last be16(0) is an empty fourth text. The chunk
// size counts the 8 bytes of mark and size field too.
std::string contentChunk(std::string_view title, std::string_view author, std::string_view copyright) {
  std::string body = be16(0) + be16(title.size()) + std::string(title) + be16(author.size()) + std::string(author) +
                     be16(copyright.size()) + std::string(copyright) + be16(0);
  return "CONT" + be32(static_cast<uint32_t>(body.size() + 8)) + body;
}

std::string property(std::string_view name, std::string_view value) {
  // The name has a one-byte length, so it can be at most 255 bytes, while the value has two. The
  // size in front counts its own 4 bytes.
  std::string body = be16(0) + static_cast<char>(name.size()) + std::string(name) + be32(2) + be16(value.size()) +
                     std::string(value);
  return be32(static_cast<uint32_t>(body.size() + 4)) + body;
}

// 18 is the length of this header itself: 4 + 4 + 2 + 4 + 4.
std::string rmHeader() { return ".RMF" + be32(18) + be16(0) + be32(0) + be32(4); }

sx::RealMediaInfo read(const std::string& file, bool expected = true) {
  sx::MemoryReader in(file);
  sx::RealMediaInfo info;
  EXPECT_EQ(sx::readRealMedia(in, info), expected);
  return info;
}

TEST(RealMedia, ContentAndProperties) {
  std::string file = rmHeader() + "PROP" + std::string(46, '\0') + contentChunk("노래 제목", "가수", "(c) 2001") +
                     "MDPR" + std::string(30, '\0') + property("Abstract", "About it") +
                     property("Keywords", "pop, 가요") + property("Target Audiences", "28K Modem (General)");
  sx::RealMediaInfo info = read(file);
  EXPECT_STREQ(info.title, "노래 제목");
  EXPECT_STREQ(info.author, "가수");
  EXPECT_STREQ(info.copyright, "(c) 2001");
  EXPECT_STREQ(info.abstract, "About it");
  EXPECT_STREQ(info.keywords, "pop, 가요");
  EXPECT_STREQ(info.audience, "General");
}

TEST(RealMedia, NotRealMedia) {
  // The last case has a good content chunk behind a lower-case mark, so the signature is compared
  // with case.
  for (std::string file : {""s, ".RM"s, "ID3\3\0\0\0\0\0\0"s, ".rmf"s + contentChunk("a", "b", "c")}) {
    sx::RealMediaInfo info = read(file, false);
    EXPECT_STREQ(info.title, "");
  }
  sx::RealMediaInfo info;
  EXPECT_FALSE(sx::readRealMedia("/nonexistent/a.rm", info));
}

TEST(RealMedia, CopiesAreBoundedByFieldAndBytesRead) {
  // A title longer than the field, and lengths that point past the bytes read.
  std::string longTitle = "a";
  for (int i = 0; i < 150; ++i) longTitle += "가";  // 301 bytes
  sx::RealMediaInfo info = read(rmHeader() + contentChunk(longTitle, "b", "c"));
  EXPECT_EQ(std::strlen(info.title), 255u);  // 'a' and 127 characters: no half character
  // The author is found by stepping over the stored title length of 301, not over the 255 bytes
  // copied.
  EXPECT_STREQ(info.author, "b");

  // The title claims 5000 bytes but 22 follow, so the copy stops at the last byte read and nothing
  // is left for the author.
  std::string cut = rmHeader() + "CONT" + be32(100) + be16(0) + be16(5000) + "Title runs off the end";
  info = read(cut);
  EXPECT_STREQ(info.title, "Title runs off the end");
  EXPECT_STREQ(info.author, "");

  // Nothing past the first 4095 bytes is looked at.
  std::string far = rmHeader() + std::string(4095, 'x') + contentChunk("t", "a", "c") + property("Abstract", "z");
  info = read(far);
  EXPECT_STREQ(info.title, "");
  EXPECT_STREQ(info.abstract, "");

  // A name at the very end, its value beyond the bytes.
  info = read(rmHeader() + "Keywords"s + '\0');
  EXPECT_STREQ(info.keywords, "");
  info = read(rmHeader() + "CONT");
  EXPECT_STREQ(info.title, "");
}

TEST(RealMedia, TargetAudienceKeepsTheParenthesisedPart) {
  struct Case {
    const char* value;
    const char* audience;
  } cases[] = {{"56K Modem (Home)", "Home"}, {"(a)(b)", "a"}, {"no parenthesis", ""}, {"open (only", "only"}, {"()", ""}};
  for (const Case& c : cases) {
    // No MDPR chunk surrounds the property here; its name alone is enough to find it. The text
    // runs from the first '(' to the next ')' or, without one, to the end.
    sx::RealMediaInfo info = read(rmHeader() + property("Target Audiences", c.value));
    EXPECT_STREQ(info.audience, c.audience) << c.value;
  }
}

}  // namespace
