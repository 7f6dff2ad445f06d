#include "catalog/list_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/line_reader.h"

namespace {

// The lines as a reader of C texts gets them from LineReader, the reference for the split.
std::vector<std::string> referenceLines(const std::string& bytes, size_t limit) {
  std::vector<std::string> out;
  auto reader = sx::LineReader::create(std::make_unique<sx::TextSource>(bytes));
  std::vector<char> line(limit + 1);
  while (reader->next(line.data(), line.size())) out.emplace_back(line.data());
  return out;
}

std::vector<std::string> blockLines(const std::string& bytes, size_t limit, size_t bufferSize, size_t piece) {
  std::vector<std::string> out;
  auto lines = sx::BlockLines::create(std::make_unique<sx::TextSource>(bytes, piece), limit, bufferSize);
  EXPECT_NE(lines, nullptr);
  if (!lines) return out;
  std::string_view line;
  while (lines->next(line)) out.emplace_back(line);
  return out;
}

// Line ends of every kind, also where a pair is split between two reads, lines cut at a
// character boundary, NULs, lines longer than the whole buffer, a last line without its end.
TEST(BlockLines, SplitsAndCutsLikeTheLineReader) {
  const std::string cases[] = {
      "",
      "\r\n",
      "one\r\ntwo\r\n",
      "one\ntwo\rthree\n\rfour\r\rfive\n\nsix",
      "\"가나\" \"다\"\r\n\\\"frames\"\r\n",
      "abcdefghijklmnopqrstuvwxyz0123456789\r\nshort\r\n",
      "abcd가나다라마바사아자차카타파하\r\nx",
      std::string("nul\0inside\r\nafter", 18),
      std::string(100, 'L') + "\r\n" + std::string(37, 'M') + "\n\r" + "end",
  };
  for (const std::string& bytes : cases) {
    for (size_t limit : {5u, 8u, 64u}) {
      const std::vector<std::string> expected = referenceLines(bytes, limit);
      for (size_t bufferSize : {limit + 2, limit + 3, limit + 30, size_t(4096)}) {
        for (size_t piece : {0u, 1u, 3u}) {
          EXPECT_EQ(blockLines(bytes, limit, bufferSize, piece), expected)
              << "case " << &bytes - cases << " limit " << limit << " buffer " << bufferSize << " piece " << piece;
        }
      }
    }
  }
}

// Random mixtures of the bytes that matter, against the same reference.
TEST(BlockLines, AgreesWithTheLineReaderOnRandomText) {
  const std::string pieces[] = {"a", "\r", "\n", "\r\n", "\n\r", "가", "\x81", "\\", std::string(1, '\0'), "\"", "xyz"};
  std::mt19937 random(20261221);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      bytes += pieces[random() % std::size(pieces)];
    }
    size_t limit = 1 + random() % 12;
    size_t bufferSize = limit + 2 + random() % 8;
    size_t piece = random() % 4;
    EXPECT_EQ(blockLines(bytes, limit, bufferSize, piece), referenceLines(bytes, limit)) << round;
  }
}

TEST(BlockLines, RefusesABufferTooSmallForTheLimitAndReportsReadErrors) {
  EXPECT_EQ(sx::BlockLines::create(std::make_unique<sx::TextSource>("x"), 10, 11), nullptr);

  struct Failing final : sx::ByteSource {
    int calls = 0;
    long read(char* buffer, size_t size) override {
      if (calls++ > 0) return -1;
      std::memcpy(buffer, "ok\r\nrest", size < 8 ? size : 8);
      return size < 8 ? static_cast<long>(size) : 8;
    }
  };
  auto lines = sx::BlockLines::create(std::make_unique<Failing>(), 16, 64);
  ASSERT_NE(lines, nullptr);
  std::string_view line;
  ASSERT_TRUE(lines->next(line));
  EXPECT_EQ(line, "ok");
  ASSERT_TRUE(lines->next(line));  // what came before the error
  EXPECT_EQ(line, "rest");
  EXPECT_FALSE(lines->next(line));
  EXPECT_TRUE(lines->failed());
}

}  // namespace
