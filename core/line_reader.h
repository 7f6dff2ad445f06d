// Line-by-line reading of big text files (catalogue lists, boards, song texts) through one
// large buffer. A line ends at CR, LF, CR LF or LF CR.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/fsys.h"
#include "core/notify.h"

namespace sx {

// Where a LineReader gets its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes read (0 at the end), or -1 on error.
  virtual long read(char* buffer, size_t size) = 0;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(File file) : file_(std::move(file)) {}
  long read(char* buffer, size_t size) override { return file_.read(buffer, size); }

 private:
  File file_;
};

// Bytes held in memory; piece (when not 0) limits every read, to imitate short reads.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string bytes, size_t piece = 0) : bytes_(std::move(bytes)), piece_(piece) {}
  long read(char* buffer, size_t size) override;

 private:
  std::string bytes_;
  size_t piece_;
  size_t position_ = 0;
};

class LineReader {
 public:
  static constexpr size_t kBufferSize = 524288;
  // Each refill reads this much behind the one byte kept from the previous buffer, so that the
  // second byte of a CR LF pair is always seen together with the first.
  static constexpr size_t kRefillSize = kBufferSize - 1;

  // Null when the buffer cannot be had. Tests and fuzzing pass small buffers (2 bytes at least)
  // to bring every line into a refill.
  static std::unique_ptr<LineReader> create(std::unique_ptr<ByteSource> source, size_t bufferSize = kBufferSize);

  // The next line without its end, cut to size - 1 bytes at a character boundary (the rest of
  // a longer line is read and dropped). False at the end, once the last line was returned.
  bool next(char* out, size_t size);
  // True when the source reported a read error (the reader then stops as at the end).
  bool failed() const { return failed_; }
  // Reads from source as if new, keeping the buffer (a scan of many pieces of a file).
  void restart(std::unique_ptr<ByteSource> source);

  // For readers that pass over lines without copying them. The bytes read ahead and not yet
  // handed out (valid until the next call that reads).
  std::string_view buffered() const { return std::string_view(base_ + position_, end_ - position_); }
  // The line at from in buffered(), when its end and the byte after that end are there too: its
  // length without the end and where the next line starts, as next() would take them.
  bool bufferedLine(size_t from, size_t* length, size_t* nextLine) const;
  // Passes over the first bytes of buffered() (whole lines, found with bufferedLine).
  void passBuffered(size_t bytes) { position_ += bytes < end_ - position_ ? bytes : end_ - position_; }

 private:
  LineReader(std::unique_ptr<ByteSource> source, std::unique_ptr<char[]> buffer, size_t size)
      : source_(std::move(source)), buffer_(std::move(buffer)), size_(size) {
    uintptr_t at = reinterpret_cast<uintptr_t>(buffer_.get());
    base_ = buffer_.get() + (kPage - at % kPage) % kPage + kPage / 2;
  }
  // The bytes start half a page past a page start: reads copy from the system's page-aligned
  // cache, and a buffer at the same offsets in its pages makes that copy markedly slower.
  static constexpr size_t kPage = 4096;
  static constexpr size_t kSlack = kPage - 1 + kPage / 2;
  // Refills when one byte or none is left; false when no byte is left afterwards.
  bool fill();

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<char[]> buffer_;
  char* base_ = nullptr;  // where the bytes start in buffer_
  size_t size_;
  size_t position_ = 0, end_ = 0;
  bool ended_ = false, failed_ = false;
};

// Opens path for reading lines. On failure tells the owner window (when given) that the file
// did not open or that memory is short, and returns null.
std::unique_ptr<LineReader> openLines(std::string_view path, WindowHandle owner);

// 1 with the next line in out, 0 at the end (see LineReader::next).
inline int readLine(LineReader& reader, char* out, size_t size) { return reader.next(out, size) ? 1 : 0; }
template <size_t N> int readLine(LineReader& reader, char (&out)[N]) { return readLine(reader, out, N); }

inline void closeLines(std::unique_ptr<LineReader>& reader) { reader.reset(); }

}  // namespace sx
