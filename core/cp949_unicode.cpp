/*
 * Converts between CP949 and Unicode through a numbering of the pairs: ordinal = (lead - 0x81) *
 * 178 + trail index. Going to CP949, a binary search of the runs gives the ordinal, which is split
 * back into lead and trail. Going to Unicode, the ordinal indexes a flat table built from the same
 * runs on first use. The UTF-16 and UTF-8 converters walk their input on top of these two lookups
 * and put a substitute where a lookup returns 0.
 */
#include "core/cp949_unicode.h"

#include "core/cp949_table.h"

namespace sx {

namespace {

// 26 + 26 + 126 trail values, from the three ranges below.
constexpr unsigned kTrailsPerLead = 178;

// Trails 0x41-0x5A, 0x61-0x7A and 0x81-0xFE, numbered 0 to 177; -1 for any other byte.
int trailIndex(unsigned char t) {
  if (t >= 0x41 && t <= 0x5A) return t - 0x41;
  if (t >= 0x61 && t <= 0x7A) return 26 + t - 0x61;
  if (t >= 0x81 && t <= 0xFE) return 52 + t - 0x81;
  return -1;
}

unsigned char trailAt(unsigned index) {
  if (index < 26) return static_cast<unsigned char>(0x41 + index);
  if (index < 52) return static_cast<unsigned char>(0x61 + index - 26);
  return static_cast<unsigned char>(0x81 + index - 52);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

unsigned cp949FromUnicode(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint;
  if (codePoint > 0xFFFF) return 0;
  // Last run starting at or before codePoint.
  size_t low = 0, high = kCp949RunCount;
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (kCp949Runs[mid].codePoint <= codePoint) low = mid + 1;
    else high = mid;
  }
  // low is now the number of runs that start at or before codePoint; 0 means it lies before the
  // first run.
  if (low == 0) return 0;
  const Cp949Run& run = kCp949Runs[low - 1];
  unsigned offset = codePoint - run.codePoint;
  if (offset >= run.count) return 0;
  unsigned ordinal = run.ordinal + offset;
  // Ordinal 179 splits into 1 and 1: lead 0x82, trail 0x42.
  return (0x81 + ordinal / kTrailsPerLead) << 8 | trailAt(ordinal % kTrailsPerLead);
}

namespace {

constexpr unsigned kPairOrdinals = (0xFE - 0x81 + 1) * kTrailsPerLead;

// The code point of every pair by its ordinal (0: none), spread out of the runs once: converting
// result rows and tags then looks up each character instead of searching the runs.
struct PairTable {
  uint16_t codePoint[kPairOrdinals] = {};
  PairTable() {
    for (size_t r = 0; r < kCp949RunCount; ++r) {
      const Cp949Run& run = kCp949Runs[r];
      // The second test keeps a run from writing past the end of the array.
      for (unsigned k = 0; k < run.count && run.ordinal + k < kPairOrdinals; ++k)
        codePoint[run.ordinal + k] = static_cast<uint16_t>(run.codePoint + k);
    }
  }
};

const PairTable& pairTable() {
  static const PairTable table;
  return table;
}

}  // namespace

char32_t unicodeFromCp949(unsigned char lead, unsigned char trail) {
  int t = trailIndex(trail);
  if (lead < 0x81 || lead > 0xFE || t < 0) return 0;
  unsigned ordinal = (lead - 0x81) * kTrailsPerLead + static_cast<unsigned>(t);
  return pairTable().codePoint[ordinal];
}

size_t appendCp949CharUtf8(std::string& out, std::string_view text, size_t at) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    out += static_cast<char>(c);
    return 1;
  }
  char32_t u = at + 1 < text.size() ? unicodeFromCp949(c, static_cast<unsigned char>(text[at + 1])) : 0;
  appendUtf8(out, u ? u : 0xFFFD);
  // A failed pair uses up one byte, so the byte after it is read afresh as a possible character
  // start.
  return u ? 2 : 1;
}

size_t utf16ToCp949(const unsigned char* bytes, size_t units, bool bigEndian, char* out, size_t size) {
  if (size == 0) return 0;
  size_t used = 0;
  for (size_t i = 0; i < units; ++i) {
    const unsigned char* p = bytes + 2 * i;
    char32_t unit = bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    if (unit == 0) break;
    unsigned code = '?';
    // A high surrogate with a unit after it keeps the "?"; that unit is skipped only when it is a
    // low surrogate.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const unsigned char* q = p + 2;
      char32_t next = bigEndian ? (q[0] << 8 | q[1]) : (q[1] << 8 | q[0]);
      if (next >= 0xDC00 && next <= 0xDFFF) ++i;  // one "?" for the pair
    } else if (unsigned c = cp949FromUnicode(unit)) {
      code = c;
    }
    size_t need = code > 0xFF ? 2 : 1;
    // One byte stays free for the NUL; a pair with a single byte left ends the conversion rather
    // than being split.
    if (used + need > size - 1) break;
    if (need == 2) out[used++] = static_cast<char>(code >> 8);
    out[used++] = static_cast<char>(code & 0xFF);
  }
  out[used] = 0;
  return used;
}

std::string cp949ToUtf8(std::string_view text) {
  std::string out;
  // A pair takes at most three UTF-8 bytes, so 1.5 times the input holds valid text without
  // regrowth.
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size();) i += appendCp949CharUtf8(out, text, i);
  return out;
}

}  // namespace sx
