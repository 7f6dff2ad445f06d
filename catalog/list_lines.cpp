/*
 * Hands out the lines of a byte source as views into one reused buffer. The caller loops on next,
 * which looks for a line end among the unread bytes from begin_ to end_, cuts the line there and
 * refills when no end is in sight. A refill moves the bytes, which is why a view does not outlast
 * the following call. A read error also sets eof_, so the lines simply stop and failed() has to be
 * asked afterwards.
 */
#include "catalog/list_lines.h"

#include <cstring>
#include <new>

#include "core/cp949.h"

namespace sx {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

std::unique_ptr<BlockLines> BlockLines::create(std::unique_ptr<ByteSource> source, size_t limit, size_t bufferSize) {
  // With at least limit + 2 bytes, a full buffer without a line end already holds more than cut
  // keeps.
  if (!source || bufferSize < limit + 2) return nullptr;
  std::unique_ptr<BlockLines> lines(new (std::nothrow) BlockLines());
  if (!lines) return nullptr;
  lines->buffer_ = makeCountedBlock<char>(bufferSize);
  if (!lines->buffer_) return nullptr;
  lines->source_ = std::move(source);
  lines->capacity_ = bufferSize;
  lines->limit_ = limit;
  return lines;
}

void BlockLines::refill() {
  char* b = buffer_.get();
  if (begin_ > 0) {
    std::memmove(b, b + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // The move shifts the offsets, and an end_ that stood for "none" may now have a CR or LF behind
  // it.
  known_ = false;
  long got = source_->read(b + end_, capacity_ - end_);
  if (got < 0) failed_ = true;
  if (got <= 0) eof_ = true;
  else end_ += static_cast<size_t>(got);
}

size_t BlockLines::lineEnd(size_t from) {
  if (from >= end_) return end_;
  const char* b = buffer_.get();
  auto search = [&](char c) {
    const void* found = std::memchr(b + from, c, end_ - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - b) : end_;
  };
  if (!known_ || nextCr_ < from) nextCr_ = search('\r');
  if (!known_ || nextLf_ < from) nextLf_ = search('\n');
  known_ = true;
  return nextCr_ < nextLf_ ? nextCr_ : nextLf_;
}

std::string_view BlockLines::cut(size_t begin, size_t end) const {
  std::string_view line(buffer_.get() + begin, end - begin);
  if (line.size() > limit_ + 1) line = line.substr(0, limit_ + 1);
  line = line.substr(0, boundaryLength(line, limit_));
  if (const void* nul = std::memchr(line.data(), 0, line.size()))
    line = line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data()));
  return line;
}

bool BlockLines::next(std::string_view& line) {
  const char* b = buffer_.get();
  for (;;) {
    if (pendingPair_ && begin_ < end_) {
      // A CR that closed the last read and an LF that opens this one are one line end; two equal
      // bytes are two ends with an empty line between.
      if (isLineEnd(b[begin_]) && b[begin_] != pendingPair_) ++begin_;
      pendingPair_ = 0;
    }
    size_t e = lineEnd(begin_);
    if (e < end_) {
      size_t start = begin_;
      begin_ = e + 1;
      if (begin_ < end_) {
        if (isLineEnd(b[begin_]) && b[begin_] != b[e]) ++begin_;
      } else if (!eof_) {
        pendingPair_ = b[e];  // its second half, if any, comes with the next read
      }
      if (dropping_) {
        dropping_ = false;
        continue;
      }
      line = cut(start, e);
      return true;
    }
    if (eof_) {
      // The last line has no end (or is the rest of a dropped one).
      if (begin_ == end_ || dropping_) {
        begin_ = end_;
        dropping_ = false;
        return false;
      }
      line = cut(begin_, end_);
      begin_ = end_;
      return true;
    }
    if (dropping_) {
      // Nothing of the dropped rest is kept, so refill gets the whole buffer.
      begin_ = end_;
    } else if (begin_ == 0 && end_ == capacity_) {
      // A line longer than the buffer: its head is the line, the rest is read and dropped.
      dropping_ = true;
      begin_ = end_;
      line = cut(0, end_);
      return true;
    }
    refill();
  }
}

}  // namespace sx
