/*
 * Splits a stream of bytes into lines through one refillable buffer, whose unread bytes lie from
 * position_ to end_. next() calls fill() before it looks at the buffer, finds the end with
 * findLineEnd(), copies what fits and moves position_ past the line. fill() may move the unread
 * bytes, so pointers into the buffer hold only until it is called again. bufferedLine() searches
 * the same bytes without reading or moving them.
 */
#include "core/line_reader.h"

#include <cstring>
#include <new>

#include "core/simd.h"

#include "core/cp949.h"
#include "core/files.h"

namespace sx {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF in [p, stop), or stop: sixteen bytes a step where SSE2 exists (32 where the
// processor has AVX2), so that lists of a million lines are read at the speed of memory.
const char* findLineEndSse2(const char* p, const char* stop) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; stop - p >= 16; p += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first line end: "ab" and a
    // CR at p set bit 2 and give p + 2. __builtin_ctz is undefined for 0, hence the test.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf))));
    if (mask) return p + __builtin_ctz(mask);
  }
#endif
  while (p < stop && !isLineEnd(*p)) ++p;
  return p;
}

#if SX_HAVE_AVX2
// Built for AVX2 whatever the rest of the file is built for, so call it only after hasAvx2() said
// yes.
__attribute__((target("avx2"))) const char* findLineEndAvx2(const char* p, const char* stop) {
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  for (; stop - p >= 32; p += 32) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    unsigned mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(x, cr), _mm256_cmpeq_epi8(x, lf))));
    if (mask) return p + __builtin_ctz(mask);
  }
  return findLineEndSse2(p, stop);
}
#endif

const char* findLineEnd(const char* p, const char* stop) {
#if SX_HAVE_AVX2
  if (hasAvx2()) return findLineEndAvx2(p, stop);
#endif
  return findLineEndSse2(p, stop);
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
  // fill() asks for size_ - 1 bytes: with a one-byte buffer it would ask for 0 and take the answer
  // for the end.
  if (!source || bufferSize < 2) return nullptr;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize + kSlack]);
  if (!buffer) return nullptr;
  return std::unique_ptr<LineReader>(new (std::nothrow) LineReader(std::move(source), std::move(buffer), bufferSize));
}

void LineReader::restart(std::unique_ptr<ByteSource> source) {
  source_ = std::move(source);
  position_ = end_ = 0;
  // With ended_ left set, fill() would not ask the new source for anything.
  ended_ = failed_ = false;
}

bool LineReader::fill() {
  size_t left = end_ - position_;
  // Two bytes hold a line end and its partner, so a refill can wait until fewer are left.
  if (left > 1 || ended_) return left > 0;
  if (left == 1) base_[0] = base_[position_];
  position_ = 0;
  end_ = left;
  long got = source_->read(base_ + left, size_ - 1);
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
    const char* start = base_ + position_;
    const char* stop = base_ + end_;
    const char* p = findLineEnd(start, stop);
    size_t run = static_cast<size_t>(p - start);
    if (stored < size) {
      size_t take = run < size - stored ? run : size - stored;
      std::memcpy(out + stored, start, take);
      stored += take;
    }
    position_ += run;
    if (p == stop) continue;
    // Copied because the fill() below may overwrite the byte that p points at.
    char end = *p;
    ++position_;
    // Only a different end byte pairs up: CR LF is one end, LF LF is two, the second closing an
    // empty line.
    if (fill() && isLineEnd(base_[position_]) && base_[position_] != end) ++position_;
    break;
  }
  if (size > 0) out[boundaryLength(std::string_view(out, stored), size - 1)] = 0;
  return true;
}

bool LineReader::bufferedLine(size_t from, size_t* length, size_t* nextLine) const {
  if (from >= end_ - position_) return false;
  const char* start = base_ + position_ + from;
  const char* stop = base_ + end_;
  const char* p = findLineEnd(start, stop);
  if (p + 1 >= stop) return false;  // no end, or no byte behind it to pair with
  *length = static_cast<size_t>(p - start);
  // For "ab", CR, LF, "cd" and from 0, the length is 2 and n goes from 3 to 4, the offset of "c"
  // in buffered().
  size_t n = from + *length + 1;
  if (isLineEnd(p[1]) && p[1] != *p) ++n;
  *nextLine = n;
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
