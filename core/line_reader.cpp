#include "core/line_reader.h"

#include <cstring>
#include <new>

#include "core/cp949.h"
#include "core/files.h"

namespace sx {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF in [p, stop), or stop. memchr runs many bytes a step, so that lists of a
// million lines are read at the speed of memory; the window keeps a file without LF from
// making every short line search the whole buffer.
const char* findLineEnd(const char* p, const char* stop) {
  constexpr size_t kWindow = 512;
  while (p < stop) {
    size_t n = static_cast<size_t>(stop - p);
    if (n > kWindow) n = kWindow;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', lf ? static_cast<size_t>(lf - p) : n));
    if (cr) return cr;
    if (lf) return lf;
    p += n;
  }
  return stop;
}

}  // namespace

long TextSource::read(char* buffer, size_t size) {
  size_t n = bytes_.size() - position_;
  if (n > size) n = size;
  if (piece_ && n > piece_) n = piece_;
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return static_cast<long>(n);
}

std::unique_ptr<LineReader> LineReader::create(std::unique_ptr<ByteSource> source, size_t bufferSize) {
  if (!source || bufferSize < 2) return nullptr;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  if (!buffer) return nullptr;
  return std::unique_ptr<LineReader>(new (std::nothrow) LineReader(std::move(source), std::move(buffer), bufferSize));
}

bool LineReader::fill() {
  size_t left = end_ - position_;
  if (left > 1 || ended_) return left > 0;
  if (left == 1) buffer_[0] = buffer_[position_];
  position_ = 0;
  end_ = left;
  long got = source_->read(buffer_.get() + left, size_ - 1);
  if (got < 0) failed_ = true;
  if (got <= 0) ended_ = true;
  else end_ += static_cast<size_t>(got);
  return end_ > 0;
}

bool LineReader::next(char* out, size_t size) {
  if (!fill()) return false;
  // stored may reach size: the byte in out[size - 1] only decides where the cut falls.
  size_t stored = 0;
  while (fill()) {
    const char* start = buffer_.get() + position_;
    const char* stop = buffer_.get() + end_;
    const char* p = findLineEnd(start, stop);
    size_t run = static_cast<size_t>(p - start);
    if (stored < size) {
      size_t take = run < size - stored ? run : size - stored;
      std::memcpy(out + stored, start, take);
      stored += take;
    }
    position_ += run;
    if (p == stop) continue;
    char end = *p;
    ++position_;
    if (fill() && isLineEnd(buffer_[position_]) && buffer_[position_] != end) ++position_;
    break;
  }
  if (size > 0) out[boundaryLength(std::string_view(out, stored), size - 1)] = 0;
  return true;
}

std::unique_ptr<LineReader> openLines(std::string_view path, WindowHandle owner) {
  File file = openOrComplain(path, File::Mode::Read, owner);
  if (!file.isOpen()) return nullptr;
  std::unique_ptr<ByteSource> source(new (std::nothrow) FileSource(std::move(file)));
  std::unique_ptr<LineReader> reader = source ? LineReader::create(std::move(source)) : nullptr;
  if (!reader && owner) showMessage(owner, "메모리 할당이 안됩니다");
  return reader;
}

}  // namespace sx
