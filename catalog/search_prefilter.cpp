// The line prefilter's needle search: folded and blank-squashed comparison without building the
// folded text. A rare byte of the needle is looked for with memchr (both cases of a letter), and
// only where it stands are the bytes around it compared.
#include <cstring>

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

bool FoldedNeedle::holdsAt(std::string_view text, size_t at) const {
  size_t j = at;
  for (size_t m = anchor_; m-- > 0;) {
    do {
      if (j == 0) return false;
      --j;
    } while (squash_ && text[j] == kBlank);
    if (fold(text[j]) != static_cast<unsigned char>(needle_[m])) return false;
  }
  j = at;
  for (size_t m = anchor_ + 1; m < needle_.size(); ++m) {
    do {
      if (++j >= text.size()) return false;
    } while (squash_ && text[j] == kBlank);
    if (fold(text[j]) != static_cast<unsigned char>(needle_[m])) return false;
  }
  return true;
}

bool FoldedNeedle::foundIn(std::string_view text) const {
  if (needle_.empty()) return true;
  if (never_) return false;
  unsigned char anchor = static_cast<unsigned char>(needle_[anchor_]);
  unsigned char variants[2] = {anchor, anchor};
  if (anchor >= 'A' && anchor <= 'Z') variants[1] = static_cast<unsigned char>(anchor + 32);
  for (int v = 0; v < (variants[1] != variants[0] ? 2 : 1); ++v) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end;) {
      const char* q = static_cast<const char*>(std::memchr(p, variants[v], static_cast<size_t>(end - p)));
      if (!q) break;
      if (holdsAt(text, static_cast<size_t>(q - begin))) return true;
      p = q + 1;
    }
  }
  return false;
}

}  // namespace sx
