/*
 * Implements positioned reads over a memory block and over a file, where a read past the end is
 * short or 0 and a negative offset is an error. The file reader keeps its last two small reads and
 * answers from them when it can.
 */
#include "media/byte_reader.h"

#include <cstring>

#include "core/memory.h"

namespace sx {

long MemoryReader::readAt(int64_t offset, void* buffer, size_t count) {
  ++reads_;
  if (offset < 0) return -1;
  if (static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
  size_t start = static_cast<size_t>(offset);
  // Compares with what is left rather than adding start and count, which could overflow.
  size_t n = bytes_.size() - start < count ? bytes_.size() - start : count;
  copyBytes(buffer, count, bytes_.data() + start, n);
  return static_cast<long>(n);
}

bool FileReader::open(std::string_view path) {
  close();
  if (!file_.open(path, File::Mode::Read)) return false;
  size_ = file_.size();
  if (size_ < 0) {
    close();
    return false;
  }
  return true;
}

void FileReader::close() {
  file_.close();
  size_ = -1;
  // Forgets the kept bytes, so that a file opened next is not answered with data of the previous
  // one.
  for (Kept& k : kept_) k.offset = -1;
}

long FileReader::readAt(int64_t offset, void* buffer, size_t count) {
  if (!file_.isOpen() || offset < 0) return -1;
  if (count <= kSmall) {
    for (const Kept& k : kept_) {
      // The whole request must lie in one kept piece: bytes 0 to 9 can serve offset 4 with count
      // 6, but not count 7.
      if (k.offset >= 0 && offset >= k.offset && offset - k.offset + count <= k.length) {
        copyBytes(buffer, count, k.bytes + (offset - k.offset), count);
        return static_cast<long>(count);
      }
    }
  }
  long got = file_.readAt(offset, buffer, count);
  if (got > 0 && count <= kSmall) {
    Kept& k = kept_[nextKept_];
    nextKept_ = 1 - nextKept_;
    k.offset = offset;
    k.length = static_cast<size_t>(got);
    copyBytes(k.bytes, sizeof k.bytes, buffer, k.length);
  }
  return got;
}

}  // namespace sx
