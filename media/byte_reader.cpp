#include "media/byte_reader.h"

#include <cstring>

namespace sx {

long MemoryReader::readAt(int64_t offset, void* buffer, size_t count) {
  ++reads_;
  if (offset < 0) return -1;
  if (static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
  size_t start = static_cast<size_t>(offset);
  size_t n = bytes_.size() - start < count ? bytes_.size() - start : count;
  std::memcpy(buffer, bytes_.data() + start, n);
  return static_cast<long>(n);
}

bool FileReader::open(std::string_view path) {
  close();
  if (!openHandle(path)) return false;
  if (size_ < 0) {
    close();
    return false;
  }
  return true;
}

void FileReader::close() {
  if (handle_) closeHandle();
  handle_ = nullptr;
  size_ = -1;
  for (Kept& k : kept_) k.offset = -1;
}

long FileReader::readAt(int64_t offset, void* buffer, size_t count) {
  if (!handle_ || offset < 0) return -1;
  if (count <= kSmall) {
    for (const Kept& k : kept_) {
      if (k.offset >= 0 && offset >= k.offset && offset - k.offset + count <= k.length) {
        std::memcpy(buffer, k.bytes + (offset - k.offset), count);
        return static_cast<long>(count);
      }
    }
  }
  long got = readHandle(offset, buffer, count);
  if (got > 0 && count <= kSmall) {
    Kept& k = kept_[nextKept_];
    nextKept_ = 1 - nextKept_;
    k.offset = offset;
    k.length = static_cast<size_t>(got);
    std::memcpy(k.bytes, buffer, k.length);
  }
  return got;
}

}  // namespace sx
