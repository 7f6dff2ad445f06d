/*
 * Checks that ReadAhead hands out a file's bytes in order, whatever sizes are asked for, and
 * reports a read error at the right position. FakeFile supplies the reader: a byte count, 0 at the
 * end, or -1 on failure.
 */
#include "httpfs/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

namespace {

std::string randomBytes(size_t n) {
  std::mt19937 random(7);
  std::string bytes(n, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

struct FakeFile {
  std::string bytes = randomBytes(1000000);
  int64_t failFrom = -1;
  std::atomic<int> reads{0};

  // The reader keeps a pointer to this FakeFile, which is why the tests declare the file before
  // the ReadAhead that uses it.
  sx::ReadAhead::Reader reader() {
    return [this](uint64_t position, char* buffer, size_t size) -> long {
      ++reads;
      if (failFrom >= 0 && static_cast<int64_t>(position) >= failFrom) return -1;
      if (position >= bytes.size()) return 0;
      const size_t n = std::min(size, bytes.size() - static_cast<size_t>(position));
      bytes.copy(buffer, n, static_cast<size_t>(position));
      return static_cast<long>(n);
    };
  }
};

TEST(ReadAhead, HandsOutTheFileInOrderWhateverTheCallerAsksNext) {
  FakeFile file;
  sx::ReadAhead ahead(file.reader());
  std::string got;
  // Growing and shrinking sizes, then a jump back.
  const size_t sizes[] = {70000, 70000, 140000, 50000, 300000};
  for (int n = 0;; ++n) {
    const size_t size = sizes[n % 5];
    // The next position comes from what really arrived, because a piece may be shorter than asked.
    const auto piece = ahead.fetch(got.size(), size);
    ASSERT_TRUE(piece);
    ASSERT_LE(piece->size(), size);
    if (piece->empty()) break;
    got.append(piece->data(), piece->size());
  }
  EXPECT_TRUE(got == file.bytes);
  const auto back = ahead.fetch(1234, 100);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->data(), back->size()), file.bytes.substr(1234, 100));
}

TEST(ReadAhead, AReadErrorReachesTheCallerAtItsPlace) {
  for (int64_t failFrom : {0, 200000}) {
    FakeFile file;
    file.failFrom = failFrom;
    sx::ReadAhead ahead(file.reader());
    uint64_t position = 0;
    while (true) {
      const auto piece = ahead.fetch(position, 100000);
      if (!piece) break;
      // An empty piece would mean the end of the file and the loop would not move on; the error
      // has to arrive instead, after all bytes before it.
      ASSERT_FALSE(piece->empty());
      position += piece->size();
    }
    EXPECT_EQ(position, static_cast<uint64_t>(failFrom));
  }
}

}  // namespace
