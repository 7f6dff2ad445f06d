/*
 * Checks reading text line by line through a buffer that is refilled from a byte source. readLine
 * copies a line into the caller's array, ends it with a NUL and returns 0 when no line is left;
 * what does not fit is dropped. The linesOf helpers run that loop to the end, so tests can vary
 * the size of the reads, the buffer or the array and compare whole lists of lines.
 */
#include "core/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace {

constexpr size_t kRefill = sx::LineReader::kRefillSize;

std::vector<std::string> linesOf(sx::LineReader& reader, size_t size) {
  std::vector<std::string> lines;
  std::vector<char> out(size);
  while (sx::readLine(reader, out.data(), out.size())) lines.emplace_back(out.data());
  EXPECT_EQ(sx::readLine(reader, out.data(), out.size()), 0);  // stays at the end
  return lines;
}

// piece sets how many bytes the source gives per read, size is the room for a line with its NUL,
// and buffer is the reader's own room.
std::vector<std::string> linesOf(std::string bytes, size_t piece = 0, size_t size = 64,
                                 size_t buffer = sx::LineReader::kBufferSize) {
  auto reader = sx::LineReader::create(std::make_unique<sx::TextSource>(std::move(bytes), piece), buffer);
  if (!reader) return {"<no reader>"};
  return linesOf(*reader, size);
}

using Lines = std::vector<std::string>;

// CR LF and LF CR are each one end, while two alike are two. Pairs are taken from the left:
// "a\n\r\n" is LF CR and then a lone LF, which gives "a" and an empty line.
TEST(LineReader, LineEnds) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},
      {"a\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {std::string("a\0b\n", 4), {"a"}},  // the line holds the NUL; out ends there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linesOf(c.bytes), c.lines) << testing::PrintToString(c.bytes);
    // One byte per read: every byte arrives through a refill that keeps the one before.
    EXPECT_EQ(linesOf(c.bytes, 1), c.lines) << "bytewise " << testing::PrintToString(c.bytes);
    // The smallest buffer: one kept byte and one new byte per refill.
    EXPECT_EQ(linesOf(c.bytes, 0, 64, 2), c.lines) << "2-byte buffer " << testing::PrintToString(c.bytes);
  }
}

// With kRefill - 1 bytes ahead, the first end character is the last of one refill and the second
// opens the next, so the reader has to remember it to tell a pair from two ends.
TEST(LineReader, LineEndOnTheRefillBoundary) {
  struct Case {
    size_t before;  // bytes ahead of the first end character
    const char* ends;
    size_t lines;  // lines in "x..x" + ends + "y"
  } cases[] = {
      {kRefill - 2, "\r\n", 2}, {kRefill - 1, "\r\n", 2}, {kRefill, "\r\n", 2},
      {kRefill - 1, "\n\r", 2}, {kRefill - 1, "\r\r", 3}, {kRefill - 1, "\n\n", 3},
  };
  for (const Case& c : cases) {
    Lines lines = linesOf(std::string(c.before, 'x') + c.ends + "y", 0, c.before + 1);
    ASSERT_EQ(lines.size(), c.lines) << c.before << testing::PrintToString(c.ends);
    EXPECT_EQ(lines.front().size(), c.before);
    if (c.lines == 3) {
      EXPECT_EQ(lines[1], "");
    }
    EXPECT_EQ(lines.back(), "y");
  }
}

TEST(LineReader, LongerLinesAreCutAndTheRestDropped) {
  // One and a half buffers long, so dropping the rest has to go on across a refill.
  std::string bytes = std::string(3 * sx::LineReader::kBufferSize / 2, 'a') + "\nnext\r\n" + std::string(300, 'b');
  Lines lines = linesOf(bytes, 0, 100);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(99, 'a'));
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(lines[2], std::string(99, 'b'));  // last line, no end
}

// With size 6 there is room for five bytes: ab and 가 take four, and 나 would be cut in half, so it
// is left out.
TEST(LineReader, CutFallsOnACharacterBoundary) {
  struct Case {
    size_t size;
    const char* line;
  } cases[] = {{6, "ab가"}, {5, "ab가"}, {4, "ab"}, {3, "ab"}, {2, "a"}};
  for (const Case& c : cases) EXPECT_EQ(linesOf("ab가나\nz", 0, c.size), (Lines{c.line, "z"})) << c.size;
  // Room for the NUL alone: the lines come out empty but are still counted.
  EXPECT_EQ(linesOf("ab가나\nz", 0, 1), (Lines{"", ""}));
  auto reader = sx::LineReader::create(std::make_unique<sx::TextSource>("skipped\nz"));
  EXPECT_EQ(sx::readLine(*reader, nullptr, 0), 1);  // no room at all: the line still passes
  char out[4];
  EXPECT_EQ(sx::readLine(*reader, out), 1);
  EXPECT_STREQ(out, "z");
}

TEST(LineReader, ReadErrorEndsTheLines) {
  struct Broken : sx::ByteSource {
    int calls = 0;
    long read(char* buffer, size_t) override {
      // The first read delivers "a\nb" and the next one fails, so b comes out as a last line and
      // failed() is what tells this end from a normal one.
      if (calls++ > 0) return -1;
      buffer[0] = 'a';
      buffer[1] = '\n';
      buffer[2] = 'b';
      return 3;
    }
  };
  auto reader = sx::LineReader::create(std::make_unique<Broken>());
  EXPECT_EQ(linesOf(*reader, 16), (Lines{"a", "b"}));
  EXPECT_TRUE(reader->failed());
}

TEST(LineReader, OpensFiles) {
  sx::testing::TempTree tree("lines");
  std::string big = std::string(kRefill - 1, 'x') + "\r\n가나\n";
  ASSERT_TRUE(sx::testing::writeBytes(tree / "list.txt", big));
  auto reader = sx::openLines(tree / "list.txt", nullptr);
  ASSERT_TRUE(reader);
  Lines lines = linesOf(*reader, kRefill);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kRefill - 1);
  EXPECT_EQ(lines[1], "가나");
  sx::closeLines(reader);
  EXPECT_FALSE(reader);
  EXPECT_FALSE(sx::openLines(tree / "missing.txt", nullptr));
}

}  // namespace
