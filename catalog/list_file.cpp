#include "catalog/list_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalog/locations.h"
#include "core/codings.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/simd.h"
#include "core/strings.h"
#include "media/id3.h"

namespace sx {

const char* const kContinuationFrames[kFrameCount] = {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON",
                                                      "TRCK", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"};

// ---- names ----

std::string listFileName(std::string_view folder, std::string_view filter) {
  std::string text;
  text.reserve(folder.size() + filter.size());
  text.append(folder).append(filter);
  toUpperAscii(text.data(), text.size());
  char name[16];
  formatText(name, "%08X.LST", crc32(text.data(), text.size(), 0xFFFFFFFFu));
  return name;
}

bool locationListFile(std::string_view location, std::string_view listFolder, ListLocation* out) {
  Location parsed = parseLocation(location);
  if (parsed.folder.empty()) return false;
  ListLocation l;
  l.folder = parsed.folder;
  l.upperFolder = parsed.folder;
  toUpperAscii(l.upperFolder.data(), l.upperFolder.size());
  l.filter = parsed.filter;
  l.listPath = std::string(listFolder) + listFileName(parsed.folder, parsed.filter);
  if (out) *out = std::move(l);
  return true;
}

// ---- writing ----

namespace {

enum class TextRule { Plain, Comment, Genre };

// Bounded line output; a text that would not fit marks the line as failed.
class LineOut {
 public:
  LineOut(char* out, size_t size) : out_(out), size_(size) {}
  void put(char c) {
    if (used_ + 1 < size_) out_[used_++] = c;
    else failed_ = true;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  // A quoted text, sanitised and cut at a character boundary to cap bytes.
  void quoted(std::string_view text, size_t cap, TextRule rule = TextRule::Plain) {
    if (rule == TextRule::Genre && !text.empty() && text[0] == '(') {
      long close = findChar(text, ')');
      if (close >= 0) text.remove_prefix(static_cast<size_t>(close) + 1);
    }
    put('"');
    size_t written = 0;
    for (size_t i = 0; i < text.size();) {
      if (rule == TextRule::Comment && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        if (written + 2 > cap) break;
        put("\\n");
        written += 2;
        i += 2;
        continue;
      }
      size_t n = charLength(text, i);
      // A lead byte without a proper trail byte (none, a control byte or a quote behind it)
      // becomes a blank: left alone it would pair with the closing quote.
      if (n == 2 && static_cast<unsigned char>(text[i + 1]) < 0x41) n = 1;
      if (written + n > cap) break;
      if (n == 2) {
        put(text.substr(i, 2));
      } else {
        unsigned char c = static_cast<unsigned char>(text[i]);
        put(c < 32 || c >= 0x80 ? ' ' : c == '"' ? '\'' : static_cast<char>(c));
      }
      written += n;
      i += n;
    }
    put('"');
  }
  void number(int value) {
    char digits[16];
    formatText(digits, "%d", value);
    put(digits);
  }
  size_t finish() {
    put("\r\n");
    if (failed_) return 0;
    out_[used_] = 0;
    return used_;
  }

 private:
  char* out_;
  size_t size_;
  size_t used_ = 0;
  bool failed_ = false;
};

bool listablePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxListedPath) return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 32 || c == '"') return false;
  return true;
}

}  // namespace

size_t formatMainLine(const MainLine& line, char* out, size_t size) {
  if (!out || size == 0 || !listablePath(line.path)) return 0;
  LineOut o(out, size);
  o.put('"');
  o.put(line.path);
  o.put('"');
  if (!line.pathOnly) {
    for (std::string_view text : {line.title, line.artist, line.album, line.year, line.comment}) {
      o.put(' ');
      o.quoted(text, kMainTextCap);
    }
    o.put(' ');
    o.number(line.track);
    o.put(" -2 ");
    o.quoted(line.genre, kMainTextCap);
    o.put(' ');
    o.quoted(line.summary, kMainTextCap);
    if (line.hasPlayTime) {
      o.put(' ');
      o.quoted(line.playTime, kPlayTimeCap);
    }
  }
  return o.finish();
}

size_t formatContinuationLine(const std::string_view (&frames)[kFrameCount], char* out, size_t size) {
  if (!out || size == 0) return 0;
  LineOut o(out, size);
  o.put('\\');
  for (int i = 0; i < kFrameCount; ++i) {
    if (i > 0) o.put(' ');
    if (i == kCommentFrame) o.quoted(frames[i], kCommentFrameCap, TextRule::Comment);
    else o.quoted(frames[i], kFrameTextCap, i == kGenreFrame ? TextRule::Genre : TextRule::Plain);
  }
  return o.finish();
}

bool ListWriter::open(std::string_view path) {
  close();
  failed_ = false;
  used_ = 0;
  deferred_ = unchanged_ = false;
  if (!buffer_) buffer_ = makeCountedBlock<char>(kSize);
  if (!buffer_) return false;
  return file_.open(path, File::Mode::Write).ok();
}

bool ListWriter::openUnlessSame(std::string_view path, std::string_view same) {
  close();
  failed_ = false;
  used_ = 0;
  unchanged_ = false;
  matched_ = compareStart_ = 0;
  compareLength_ = 0;
  if (!buffer_) buffer_ = makeCountedBlock<char>(kSize);
  if (!compare_) compare_ = makeCountedBlock<char>(kSize);
  if (!buffer_ || !compare_ || !same_.open(same, File::Mode::Read)) return false;
  path_ = std::string(path);
  deferred_ = true;
  return true;
}

bool ListWriter::matchesSame(std::string_view bytes) {
  // compare_ holds the bytes of same from offset compareStart_ on (compareLength_ of them).
  int64_t at = matched_;
  size_t done = 0;
  while (done < bytes.size()) {
    if (at < compareStart_ || at >= compareStart_ + static_cast<int64_t>(compareLength_)) {
      long got = same_.readAt(at, compare_.get(), kSize);
      if (got <= 0) return false;
      compareStart_ = at;
      compareLength_ = static_cast<size_t>(got);
    }
    size_t offset = static_cast<size_t>(at - compareStart_);
    size_t n = std::min(bytes.size() - done, compareLength_ - offset);
    if (std::memcmp(compare_.get() + offset, bytes.data() + done, n) != 0) return false;
    done += n;
    at += static_cast<int64_t>(n);
  }
  return true;
}

bool ListWriter::materialise() {
  deferred_ = false;
  if (!file_.open(path_, File::Mode::Write)) {
    failed_ = true;
  } else {
    for (int64_t at = 0; at < matched_ && !failed_;) {
      size_t want = static_cast<size_t>(std::min<int64_t>(matched_ - at, static_cast<int64_t>(kSize)));
      long got = same_.readAt(at, compare_.get(), want);
      if (got <= 0 || !file_.writeAll(std::string_view(compare_.get(), static_cast<size_t>(got)))) failed_ = true;
      at += got > 0 ? got : 0;
    }
  }
  same_.close();
  return !failed_;
}

bool ListWriter::flushBuffer() {
  if (used_ == 0) return true;
  if (!file_.writeAll(std::string_view(buffer_.get(), used_))) failed_ = true;
  used_ = 0;
  return !failed_;
}

bool ListWriter::write(std::string_view bytes) {
  if (deferred_) {
    if (matchesSame(bytes)) {
      matched_ += static_cast<int64_t>(bytes.size());
      return true;
    }
    if (!materialise()) return false;
  }
  if (!file_.isOpen() || failed_) return false;
  if (used_ + bytes.size() > kSize && !flushBuffer()) return false;
  if (bytes.size() > kSize) {
    if (!file_.writeAll(bytes)) failed_ = true;
    return !failed_;
  }
  copyBytes(buffer_.get() + used_, kSize - used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool ListWriter::close() {
  if (deferred_) {
    if (same_.size() == matched_) {
      deferred_ = false;
      unchanged_ = true;
      same_.close();
      return true;
    }
    if (!materialise()) return false;  // the output is the first part of same
  }
  if (!file_.isOpen()) return !failed_;
  flushBuffer();
  if (!file_.close()) failed_ = true;
  return !failed_;
}

// ---- reading ----

namespace {

// One bit per byte of a 64-byte block: the line ends (CR, LF), the bytes no main line starts with
// (line ends, NUL, "\", "[") and the "[".
struct LineMasks {
  unsigned long long ends = 0, notMain = 0, brackets = 0;
};

LineMasks lineMasksPlain(const char* p, size_t n) {
  LineMasks m;
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    unsigned long long bit = 1ull << i;
    if (c == '\r' || c == '\n') m.ends |= bit;
    if (c == '\r' || c == '\n' || c == 0 || c == '\\' || c == '[') m.notMain |= bit;
    if (c == '[') m.brackets |= bit;
  }
  return m;
}

#if defined(__SSE2__)
LineMasks lineMasksSse2(const char* p) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
  const __m128i slash = _mm_set1_epi8('\\'), bracket = _mm_set1_epi8('[');
  LineMasks m;
  for (int k = 0; k < 4; ++k) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf));
    __m128i br = _mm_cmpeq_epi8(x, bracket);
    __m128i bad = _mm_or_si128(_mm_or_si128(ends, br), _mm_or_si128(_mm_cmpeq_epi8(x, nul), _mm_cmpeq_epi8(x, slash)));
    int shift = 16 * k;
    m.ends |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(ends))) << shift;
    m.notMain |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(bad))) << shift;
    m.brackets |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(br))) << shift;
  }
  return m;
}
#endif

// Position of the k-th (from 0) set bit of mask, which has more than k.
int nthBit(unsigned long long mask, long long k) {
  for (; k > 0; --k) mask &= mask - 1;
  return __builtin_ctzll(mask);
}

// lastWholeEntry's pass over every line start, one 64-byte block at a time.
struct EntryPass {
  size_t origin;      // the line start the pass began at
  size_t from, stop;  // the bytes still to go through
  size_t size;        // the bytes that may be read (from stop on, only to be ignored)
  long long limit;
  long long seen = 0;  // main lines found
  size_t last;
  unsigned long long carry = 1;  // from is a line start
  size_t result = 0;
  long long mains = 0;

  EntryPass(size_t f, size_t s, size_t n, long long l) : origin(f), from(f), stop(s), size(n), limit(l), last(f) {}

  // The block of n bytes at base; false once the pass has its answer in result and mains.
  bool step(const LineMasks& m, size_t base, size_t n) {
    unsigned long long starts = (m.ends << 1) | carry;
    carry = m.ends >> 63;
    if (n < 64) starts &= (1ull << n) - 1;
    unsigned long long found = starts & ~m.notMain;
    bool bracket = (starts & m.brackets) != 0;
    if (bracket) found &= (1ull << __builtin_ctzll(starts & m.brackets)) - 1;
    long long count = __builtin_popcountll(found);
    if (seen + count > limit) {
      mains = limit;
      result = base + static_cast<size_t>(nthBit(found, limit - seen));
      return false;
    }
    if (found) {
      seen += count;
      last = base + static_cast<size_t>(63 - __builtin_clzll(found));
    }
    if (bracket || base + n >= stop) {
      finish();
      return false;
    }
    return true;
  }
  void finish() {
    mains = seen > 0 ? seen - 1 : 0;
    result = seen > 0 ? last : origin;
  }
};

// The blocks from pass.from on (the carry telling whether the byte before is a line end).
void passEntries(const char* bytes, EntryPass& pass) {
  for (size_t base = pass.from; base + 64 <= pass.stop; base += 64) {
#if defined(__SSE2__)
    if (!pass.step(lineMasksSse2(bytes + base), base, 64)) return;
#else
    if (!pass.step(lineMasksPlain(bytes + base, 64), base, 64)) return;
#endif
  }
  size_t base = pass.stop - (pass.stop - pass.from) % 64;
#if defined(__SSE2__)
  // The last bytes are looked at a block at once when the buffer goes on behind them.
  if (base + 64 <= pass.size) {
    pass.step(lineMasksSse2(bytes + base), base, pass.stop - base);
    return;
  }
#endif
  pass.step(lineMasksPlain(bytes + base, pass.stop - base), base, pass.stop - base);
}

#if SX_HAVE_AVX2
// Most stretches hold neither a "[" line nor the limit: for them only the main lines are counted,
// as the line ends followed by a byte a main line starts with, in byte counters 32 bytes a step
// (255 steps at most before the counters are summed). A stretch where that does not suffice, and
// the last bytes, go through the full pass.
__attribute__((target("avx2,popcnt"))) void passEntriesAvx2(const char* bytes, EntryPass& pass) {
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n'), nul = _mm256_setzero_si256();
  const __m256i slash = _mm256_set1_epi8('\\'), bracket = _mm256_set1_epi8('[');
  auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
  unsigned char first = static_cast<unsigned char>(bytes[pass.from]);
  if (first == '[') {
    pass.finish();
    return;
  }
  long long seen = first != '\r' && first != '\n' && first != 0 && first != '\\';
  // A step covers the line starts at base + 1 to base + 32.
  size_t base = pass.from;
  while (base + 32 < pass.stop) {
    size_t steps = (pass.stop - base - 1) / 32;
    if (steps > 255) steps = 255;
    __m256i counters = _mm256_setzero_si256(), brackets = _mm256_setzero_si256();
    for (size_t i = 0; i < steps; ++i) {
      const char* p = bytes + base + 32 * i;
      __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
      __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(x, cr), _mm256_cmpeq_epi8(x, lf));
      __m256i bad = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(y, cr), _mm256_cmpeq_epi8(y, lf)),
                                    _mm256_or_si256(_mm256_cmpeq_epi8(y, nul), _mm256_cmpeq_epi8(y, slash)));
      counters = _mm256_sub_epi8(counters, _mm256_andnot_si256(bad, ends));
      brackets = _mm256_or_si256(brackets, _mm256_and_si256(ends, _mm256_cmpeq_epi8(y, bracket)));
    }
    if (!_mm256_testz_si256(brackets, brackets)) break;
    __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    long long count = _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2) +
                      _mm256_extract_epi64(sums, 3);
    if (seen + count > pass.limit) break;
    seen += count;
    base += 32 * steps;
  }
  pass.seen = seen;
  if (base == pass.from) {
    // Nothing counted here: the full pass from the start, where from itself is counted again.
    pass.seen = 0;
    passEntries(bytes, pass);
    return;
  }
  pass.from = base + 1;
  pass.carry = isEnd(bytes[base]);
  long long before = pass.seen;
  passEntries(bytes, pass);
  if (pass.seen > before || seen == 0 || pass.mains == pass.limit) return;
  // The rest held no main line: the last one stands before base + 1. Looked for backwards 32
  // line starts a step (a byte behind a line end that no main line is refused by).
  auto isMainStart = [&](size_t at) {
    char c = bytes[at];
    return (at == pass.origin || isEnd(bytes[at - 1])) && !isEnd(c) && c != 0 && c != '\\' && c != '[';
  };
  size_t at = base + 1;
  while (at >= pass.origin + 1 + 32) {
    const char* p = bytes + at - 32;
    __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
    __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(previous, cr), _mm256_cmpeq_epi8(previous, lf));
    __m256i refused = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(here, cr), _mm256_cmpeq_epi8(here, lf)),
                                      _mm256_or_si256(_mm256_cmpeq_epi8(here, nul), _mm256_cmpeq_epi8(here, slash)));
    refused = _mm256_or_si256(refused, _mm256_cmpeq_epi8(here, bracket));
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_andnot_si256(refused, ends)));
    if (mask) {
      pass.result = at - 32 + static_cast<size_t>(31 - __builtin_clz(mask));
      return;
    }
    at -= 32;
  }
  while (at > pass.origin) {
    --at;
    if (isMainStart(at)) break;
  }
  pass.result = at;
}
#endif

}  // namespace

size_t lastWholeEntry(std::string_view bytes, size_t from, size_t stop, long long limit, long long* mains) {
  if (stop > bytes.size()) stop = bytes.size();
  *mains = 0;
  if (limit <= 0 || from >= stop) return from;
  EntryPass pass(from, stop, bytes.size(), limit);
#if SX_HAVE_AVX2
  if (hasAvx2()) passEntriesAvx2(bytes.data(), pass);
  else passEntries(bytes.data(), pass);
#else
  passEntries(bytes.data(), pass);
#endif
  *mains = pass.mains;
  return pass.result;
}

namespace {

// Reads the field at p into out (size bytes) and moves p past it and the blanks behind it.
void takeField(const char*& p, char* out, size_t size) {
  out[0] = 0;
  if (*p) scanFields(p, "%s", ScanArg(out, size));
  p = skipFields(p, 1);
}

}  // namespace

void parseMainLine(const char* line, CatalogueEntry& e) {
  e.section = false;
  e.hasFrames = false;
  e.hasPlayTime = false;
  e.track = 0;
  e.genreIndex = -1;
  for (char* text : {e.title, e.artist, e.album, e.year, e.comment, e.genre, e.summary, e.playTime}) text[0] = 0;
  for (auto& f : e.frames) f[0] = 0;
  e.commentFrame[0] = 0;
  const char* p = line;
  takeField(p, e.path, sizeof e.path);
  e.pathOnly = *p == 0;
  if (e.pathOnly) return;
  for (char* text : {e.title, e.artist, e.album, e.year, e.comment}) takeField(p, text, CatalogueEntry::kFieldSize);
  e.track = parseNumber(p);
  p = skipFields(p, 1);
  int used = 0;
  int marker = parseNumber(p, &used);
  p = skipFields(p, 1);
  if (used == 0) return;  // cut before the marker: no genre at all, not genre 0
  if (marker != -2) {
    // The older layout: the genre by its number, no summary and no play time.
    e.genreIndex = marker;
    copyText(e.genre, genreName(marker));
    return;
  }
  takeField(p, e.genre, sizeof e.genre);
  takeField(p, e.summary, sizeof e.summary);
  if (*p) {
    e.hasPlayTime = true;
    takeField(p, e.playTime, sizeof e.playTime);
  }
}

void parseContinuationLine(const char* line, CatalogueEntry& e) {
  e.hasFrames = true;
  const char* p = *line == '\\' ? line + 1 : line;
  for (int i = 0; i < kFrameCount; ++i) {
    if (i == kCommentFrame) takeField(p, e.commentFrame, sizeof e.commentFrame);
    else takeField(p, e.frames[i], sizeof e.frames[i]);
  }
}

std::unique_ptr<CatalogueReader> CatalogueReader::open(std::string_view path) {
  File file;
  if (!file.open(path, File::Mode::Read)) return nullptr;
  std::unique_ptr<ByteSource> source(new (std::nothrow) FileSource(std::move(file)));
  if (!source) return nullptr;
  return create(std::move(source));
}

std::unique_ptr<CatalogueReader> CatalogueReader::create(std::unique_ptr<ByteSource> source, size_t bufferSize) {
  std::unique_ptr<CatalogueReader> r(new (std::nothrow) CatalogueReader());
  if (!r) return nullptr;
  r->lines_ = LineReader::create(std::move(source), bufferSize);
  r->first_ = makeCountedBlock<char>(kContinuationLineLimit + 1);
  r->second_ = makeCountedBlock<char>(kContinuationLineLimit + 1);
  CountedBlock<char> entry = makeCountedBlock<char>(sizeof(CatalogueEntry));
  if (!r->lines_ || !r->first_ || !r->second_ || !entry) return nullptr;
  r->entry_ = CountedBlock<CatalogueEntry>(new (entry.release()) CatalogueEntry);
  r->current_ = r->first_.get();
  r->ahead_ = r->second_.get();
  return r;
}

void CatalogueReader::restart(std::unique_ptr<ByteSource> source) {
  lines_->restart(std::move(source));
  pending_ = false;
  main_ = continuation_ = {};
  section_ = parsed_ = pathRead_ = false;
}

bool CatalogueReader::readLine(char* out) { return lines_->next(out, kContinuationLineLimit + 1); }

bool CatalogueReader::next() {
  continuation_ = {};
  parsed_ = false;
  for (;;) {
    if (pending_) {
      std::swap(current_, ahead_);
      pending_ = false;
    } else if (!readLine(current_)) {
      return false;
    }
    main_ = current_;
    if (main_.empty() || main_[0] == '\\') continue;  // a continuation without its main line
    section_ = main_.size() >= 2 && main_.front() == '[' && main_.back() == ']';
    if (section_) {
      copyText(entry_->path, main_.substr(1, main_.size() - 2));
      pathRead_ = true;
      return true;
    }
    if (readLine(ahead_)) {
      if (ahead_[0] == '\\') continuation_ = ahead_;
      else pending_ = true;
    }
    pathRead_ = false;
    return true;
  }
}

const char* CatalogueReader::path() const {
  if (!pathRead_ && !section_) {
    const char* p = current_;
    takeField(p, entry_->path, sizeof entry_->path);
  }
  pathRead_ = true;
  return entry_->path;
}

const CatalogueEntry& CatalogueReader::entry() {
  if (parsed_) return *entry_;
  parsed_ = true;
  if (section_) {
    std::string name(entry_->path);
    parseMainLine("", *entry_);
    copyText(entry_->path, name);
    entry_->section = true;
    return *entry_;
  }
  parseMainLine(current_, *entry_);
  if (!continuation_.empty()) parseContinuationLine(ahead_, *entry_);
  return *entry_;
}

}  // namespace sx
