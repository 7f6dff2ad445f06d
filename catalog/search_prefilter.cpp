// The line prefilter's needle search: folded and blank-squashed comparison without building the
// folded text. A rare byte of the needle is looked for with memchr (both cases of a letter), and
// only where it stands are the bytes around it compared.
#include <cstring>

#include "core/simd.h"

#include "catalog/search_internal.h"

namespace sx {

namespace {

unsigned char fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// Higher is rarer in song lists (English letter frequencies; blanks, "\" and "." of paths are
// everywhere; a trail byte tells more than the lead byte of its pair).
int rarity(std::string_view needle, size_t i) {
  unsigned char c = static_cast<unsigned char>(needle[i]);
  static constexpr char kByFrequency[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
  if (c >= 'A' && c <= 'Z') return 10 + static_cast<int>(std::strchr(kByFrequency, c) - kByFrequency);
  if (c == ' ' || c == '\\' || c == '.') return 0;
  if (c >= '0' && c <= '9') return 18;
  if (c >= 0x80) {
    size_t pos = 0;
    while (pos < i) pos += static_cast<unsigned char>(needle[pos]) >= 0x80 && pos + 1 < needle.size() ? 2 : 1;
    return pos == i ? 14 : 26;  // a lead byte, or the trail byte of a pair
  }
  return 24;
}

}  // namespace

FoldedNeedle::FoldedNeedle(std::string_view needle, bool squash) : squash_(squash) {
  for (char c : needle) needle_ += static_cast<char>(fold(c));
  if (squash && needle_.find(kBlank) != std::string::npos) {
    never_ = true;  // a squashed text has no blank
    return;
  }
  for (size_t i = 1; i < needle_.size(); ++i)
    if (rarity(needle_, i) > rarity(needle_, anchor_)) anchor_ = i;
}

void FoldedNeedle::chooseAnchor(const unsigned (&counts)[256]) {
  if (never_ || needle_.empty()) return;
  for (size_t i = 0; i < needle_.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(needle_[i]);
    unsigned char a = static_cast<unsigned char>(needle_[anchor_]);
    if (counts[c] < counts[a]) anchor_ = i;
  }
  // A byte that is no letter (one case only) and rarer than one in 512 is best found by memchr.
  unsigned long long total = 0;
  for (unsigned n : counts) total += n;
  unsigned char a = static_cast<unsigned char>(needle_[anchor_]);
  byAnchor_ = !(a >= 'A' && a <= 'Z') && 512ull * counts[a] < total;
}

bool FoldedNeedle::holdsAt(std::string_view text, size_t at, size_t index) const {
  size_t j = at;
  for (size_t m = index; m-- > 0;) {
    do {
      if (j == 0) return false;
      --j;
    } while (squash_ && text[j] == kBlank);
    if (fold(text[j]) != static_cast<unsigned char>(needle_[m])) return false;
  }
  j = at;
  for (size_t m = index + 1; m < needle_.size(); ++m) {
    do {
      if (++j >= text.size()) return false;
    } while (squash_ && text[j] == kBlank);
    if (fold(text[j]) != static_cast<unsigned char>(needle_[m])) return false;
  }
  return true;
}

size_t FoldedNeedle::find(std::string_view text) const {
  if (needle_.empty()) return 0;
  if (never_ || text.size() < needle_.size()) return std::string_view::npos;
  if (byAnchor_) {
    char anchor = needle_[anchor_];
    for (const char* p = text.data(); p < text.data() + text.size();) {
      const void* q = std::memchr(p, anchor, static_cast<size_t>(text.data() + text.size() - p));
      if (!q) break;
      size_t at = static_cast<size_t>(static_cast<const char*>(q) - text.data());
      if (holdsAt(text, at, anchor_)) return at;
      p = static_cast<const char*>(q) + 1;
    }
    return std::string_view::npos;
  }
  if (needle_.size() >= 2) return pairFind(text);
  unsigned char anchor = static_cast<unsigned char>(needle_[anchor_]);
  unsigned char variants[2] = {anchor, anchor};
  if (anchor >= 'A' && anchor <= 'Z') variants[1] = static_cast<unsigned char>(anchor + 32);
  size_t first = std::string_view::npos;
  for (int v = 0; v < (variants[1] != variants[0] ? 2 : 1); ++v) {
    const void* q = std::memchr(text.data(), variants[v], first < text.size() ? first : text.size());
    if (q) first = static_cast<size_t>(static_cast<const char*>(q) - text.data());
  }
  return first;
}

#if SX_HAVE_AVX2
// pairFind's step over 32 positions at once from *from; *from is left where it stopped.
template <class Verify>
__attribute__((target("avx2"))) size_t pairScanAvx2(const char* p, size_t n, size_t* from, const unsigned char (&v)[5],
                                                    Verify verify) {
  const __m256i va = _mm256_set1_epi8(static_cast<char>(v[0])), va2 = _mm256_set1_epi8(static_cast<char>(v[1]));
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(v[2])), vb2 = _mm256_set1_epi8(static_cast<char>(v[3]));
  const __m256i blank = _mm256_set1_epi8(static_cast<char>(v[4]));
  size_t i = *from;
  for (; i + 33 <= n; i += 32) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    __m256i mx = _mm256_or_si256(_mm256_cmpeq_epi8(x, va), _mm256_cmpeq_epi8(x, va2));
    __m256i my =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(y, vb), _mm256_cmpeq_epi8(y, vb2)), _mm256_cmpeq_epi8(y, blank));
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(mx, my)));
    while (mask) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (verify(at)) {
        *from = i;
        return at;
      }
      mask &= mask - 1;
    }
  }
  *from = i;
  return std::string_view::npos;
}
#endif

// Two needle bytes from the anchor on: where the first stands, the second follows at once or,
// in a squashed text, after a blank. 32 or 16 positions are tried in one step (AVX2, SSE2).
size_t FoldedNeedle::pairFind(std::string_view text) const {
  size_t first = anchor_ + 1 < needle_.size() ? anchor_ : anchor_ - 1;
  unsigned char a = static_cast<unsigned char>(needle_[first]);
  unsigned char b = static_cast<unsigned char>(needle_[first + 1]);
  auto other = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
  unsigned char a2 = other(a), b2 = other(b);
  const char* p = text.data();
  size_t n = text.size();
  size_t i = 0;
#if SX_HAVE_AVX2
  if (n >= 33 && hasAvx2()) {
    const unsigned char v[5] = {a, a2, b, b2, squash_ ? static_cast<unsigned char>(kBlank) : b};
    size_t at = pairScanAvx2(p, n, &i, v, [&](size_t pos) { return holdsAt(text, pos, first); });
    if (at != std::string_view::npos) return at;
  }
#endif
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a)), va2 = _mm_set1_epi8(static_cast<char>(a2));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b)), vb2 = _mm_set1_epi8(static_cast<char>(b2));
  const __m128i blank = _mm_set1_epi8(squash_ ? kBlank : static_cast<char>(b));
  for (; i + 17 <= n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    __m128i mx = _mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, va2));
    __m128i my = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(y, vb), _mm_cmpeq_epi8(y, vb2)), _mm_cmpeq_epi8(y, blank));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(mx, my)));
    while (mask) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (holdsAt(text, at, first)) return at;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + 1 < n; ++i) {
    unsigned char x = static_cast<unsigned char>(p[i]), y = static_cast<unsigned char>(p[i + 1]);
    if ((x == a || x == a2) && (y == b || y == b2 || (squash_ && y == static_cast<unsigned char>(kBlank))) &&
        holdsAt(text, i, first))
      return i;
  }
  return std::string_view::npos;
}

}  // namespace sx
