// Fast reading of a whole list for the refresh's line copy: lines are handed out in place from
// one big buffer instead of being copied out one by one.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "core/line_reader.h"
#include "core/memory.h"

namespace sx {

class BlockLines {
 public:
  static constexpr size_t kBufferSize = 1 << 20;

  // Lines are split and cut as LineReader::next(out, limit + 1) gives them to a reader of C
  // texts: a line ends at CR, LF, CR LF or LF CR, is cut at a character boundary to limit bytes
  // and ends at a NUL. Null when bufferSize is below limit + 2 or memory is short.
  static std::unique_ptr<BlockLines> create(std::unique_ptr<ByteSource> source, size_t limit,
                                            size_t bufferSize = kBufferSize);

  // The next line without its end, valid until the next call. False at the end.
  bool next(std::string_view& line);
  bool failed() const { return failed_; }

 private:
  BlockLines() = default;
  // Moves the unread bytes to the front and reads behind them.
  void refill();
  // Position of the first CR or LF at or after from (end_ when none).
  size_t lineEnd(size_t from);
  std::string_view cut(size_t begin, size_t end) const;

  std::unique_ptr<ByteSource> source_;
  CountedBlock<char> buffer_;
  size_t capacity_ = 0, limit_ = 0;
  size_t begin_ = 0, end_ = 0;
  // Where the next CR and LF were found (end_ when there is none up to it); searched again only
  // when passed, so a file without CR costs no search over the whole buffer per line.
  size_t nextCr_ = 0, nextLf_ = 0;
  bool known_ = false;
  bool eof_ = false, failed_ = false;
  bool dropping_ = false;  // inside the rest of a line longer than the buffer
  char pendingPair_ = 0;   // the end of the last line handed out was the last byte read
};

}  // namespace sx
