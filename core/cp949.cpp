/*
 * Cuts, copies, folds, compares and searches byte strings that mix ASCII with two-byte characters.
 * The walks start at the beginning of the text and step over pairs whole, because a byte's role
 * depends on the bytes before it. Copying and appending rest on boundaryLength for their cut,
 * while the equality test and the search rest on the string_view compare.
 */
#include "core/cp949.h"

#include <cstring>

namespace sx {

namespace {
inline unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

size_t boundaryLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();  // nothing to cut
  // Two pairs with limit 3: i reaches 2, the next step would end at 4, so the result is 2.
  size_t i = 0;
  while (i < text.size()) {
    size_t step = (isLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

size_t copyText(char* out, size_t size, std::string_view text) {
  if (size == 0) return 0;
  size_t n = boundaryLength(text, size - 1);
  if (n) std::memmove(out, text.data(), n);
  out[n] = 0;
  return n;
}

size_t appendText(char* out, size_t size, std::string_view text) {
  if (size == 0) return 0;
  // When no NUL lies in the first size - 1 bytes, used is size - 1 and copyText writes just the
  // closing NUL.
  size_t used = strnlen(out, size - 1);
  return copyText(out + used, size - used, text);
}

void toUpperAscii(char* text) { toUpperAscii(text, std::strlen(text)); }

void toUpperAscii(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = text[i];
    if (isLeadByte(c)) {
      ++i;  // the trail byte may look like a letter
      continue;
    }
    text[i] = static_cast<char>(upper(c));
  }
}

int compareNoCase(const char* a, const char* b, size_t n) {
  return compareNoCase(std::string_view(a, strnlen(a, n)), std::string_view(b, strnlen(b, n)));
}

int compareNoCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  // One flag serves both texts, since the loop gets past a byte only when both sides are equal.
  bool trail = false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (!trail) {
      x = upper(x);
      y = upper(y);
    }
    if (x != y) return x < y ? -1 : 1;
    trail = !trail && isLeadByte(x);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool equalsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && compareNoCase(a, b) == 0; }

long findTextNoCase(std::string_view block, std::string_view needle) {
  if (needle.empty()) return 0;
  for (size_t i = 0; i + needle.size() <= block.size();) {
    if (compareNoCase(block.substr(i, needle.size()), needle) == 0) return static_cast<long>(i);
    i += (isLeadByte(block[i]) && i + 1 < block.size()) ? 2 : 1;
  }
  return -1;
}

}  // namespace sx
