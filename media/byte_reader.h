// The one way the media readers get at bytes: positioned reads from a file or a memory block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sx {

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Size in bytes, or -1 when it cannot be known.
  virtual int64_t size() = 0;
  // Reads up to count bytes at offset: the bytes read (fewer or 0 at the end), or -1 on error.
  virtual long readAt(int64_t offset, void* buffer, size_t count) = 0;
};

// Reads from bytes the caller keeps alive (tests, fuzzing, tags already in memory).
class MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}
  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
  long readAt(int64_t offset, void* buffer, size_t count) override;
  // Reads asked for so far, for checks of the read pattern.
  int reads() const { return reads_; }

 private:
  std::string_view bytes_;
  int reads_ = 0;
};

// A file opened for shared reading. Small reads (tag headers, the version 1 tag) are kept, so
// that the readers of one file can each look at the head and the tail without new system calls.
class FileReader final : public ByteReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() { close(); }

  bool open(std::string_view path);
  bool isOpen() const { return handle_ != nullptr; }
  void close();
  int64_t size() override { return size_; }
  long readAt(int64_t offset, void* buffer, size_t count) override;

 private:
  static constexpr size_t kSmall = 128;
  struct Kept {
    int64_t offset = -1;
    size_t length = 0;
    unsigned char bytes[kSmall];
  };
  // The system calls, in file_reader_posix.cpp or file_reader_win.cpp.
  bool openHandle(std::string_view path);
  void closeHandle();
  long readHandle(int64_t offset, void* buffer, size_t count);

  void* handle_ = nullptr;
  int64_t size_ = -1;
  Kept kept_[2];
  int nextKept_ = 0;
};

}  // namespace sx
