/*
 * Turns path text into one canonical spelling and compares such spellings byte by byte.
 * canonicalPath splits the text at its separators, passes the names through checkComponent and
 * rebuilds the path, stopping at the first bad name. foldPath makes the key that pathWithin and
 * hasComponent compare. The scans step over two-byte characters as pairs, so a trail byte is not
 * taken for a letter or a separator.
 */
#include "serving/path_safety.h"

#include "core/cp949.h"
#include "core/files.h"

namespace sx {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Two-byte characters with a case, folded to the capital the system's case-insensitive file
// names treat them as: {lead, first small trail, last small trail, step to the capital}.
struct CaseRange {
  unsigned char lead, first, last;
  int step;
};
// The steps are added to the trail byte alone; the lead byte stays. Full-width "a", A3 E1, becomes
// A3 C1 (E1 - 20), and the first small Roman numeral, A5 A1, becomes A5 B0 (A1 + 0F).
constexpr CaseRange kCaseRanges[] = {
    {0xA3, 0xE1, 0xFA, -0x20},  // full-width a-z
    {0xA5, 0xA1, 0xAA, +0x0F},  // small Roman numerals
    {0xA5, 0xE1, 0xF8, -0x20},  // Greek
    {0xAC, 0xD1, 0xF1, -0x30},  // Cyrillic
};

unsigned char foldTrail(unsigned char lead, unsigned char trail) {
  for (const CaseRange& range : kCaseRanges) {
    if (lead == range.lead && trail >= range.first && trail <= range.last)
      return static_cast<unsigned char>(trail + range.step);
  }
  return trail;
}

}  // namespace

const char* pathVerdictText(PathVerdict verdict) {
  switch (verdict) {
    case PathVerdict::Ok: return "";
    case PathVerdict::Empty: return "경로가 비어 있습니다";
    case PathVerdict::Relative: return "전체 경로가 아닙니다";
    case PathVerdict::DriveRelative: return "드라이브 뒤에 \\가 없습니다";
    case PathVerdict::Stream: return "경로에 ':'를 쓸 수 없습니다";
    case PathVerdict::DeviceName: return "장치 이름은 쓸 수 없습니다";
    case PathVerdict::DotsOrBlanks: return "점과 공백만으로 된 이름은 쓸 수 없습니다";
    case PathVerdict::TrailingDotOrBlank: return "이름이 점이나 공백으로 끝납니다";
    case PathVerdict::ShortName: return "짧은 이름(~1)은 쓸 수 없습니다";
    case PathVerdict::InvalidChar: return "경로에 쓸 수 없는 문자가 있습니다";
    case PathVerdict::BadCharacter: return "경로에 잘못된 한글 코드가 있습니다";
    case PathVerdict::TooLong: return "경로가 너무 깁니다";
    case PathVerdict::Outside: return "공유된 폴더 밖의 경로입니다";
  }
  // Reached only by a value that has no case above.
  return "";
}

PathVerdict canonicalPath(std::string_view path, std::string& out) {
  if (path.empty()) return PathVerdict::Empty;
  if (!wellFormedText(path)) return PathVerdict::BadCharacter;
  std::string text(path);
  for (size_t i = 0; i < text.size(); ++i) {
    if (isLeadByte(text[i])) ++i;
    else if (text[i] == '/') text[i] = '\\';
  }

  std::string result;
  size_t pos = 0;
  int rootParts = 0;  // server and share of a network path
  if (text.size() >= 2 && isAsciiLetter(text[0]) && text[1] == ':') {
    if (text.size() == 2 || text[2] != '\\') return PathVerdict::DriveRelative;
    result = {upperAscii(text[0]), ':', '\\'};
    pos = 3;
  } else if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
    result = "\\\\";
    pos = 2;
    rootParts = 2;
  } else {
    return PathVerdict::Relative;
  }

  // A separator is written only in front of a name, which is what collapses repeats and drops a
  // trailing one: "d:/MP3//a.mp3/" grows from "D:\" to "D:\MP3" to "D:\MP3\a.mp3".
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\\') end += isLeadByte(text[end]) ? 2 : 1;
    std::string_view name(text.data() + pos, end - pos);
    pos = end + 1;
    if (name.empty()) {
      if (rootParts > 0) return PathVerdict::Relative;  // "\\\server" or "\\server\\share"
      continue;
    }
    PathVerdict verdict = checkComponent(name);
    if (verdict != PathVerdict::Ok) return verdict;
    if (result.back() != '\\') result += '\\';
    result += name;
    if (rootParts > 0) --rootParts;
  }
  if (rootParts > 0) return PathVerdict::Relative;  // a network path needs its server and share
  // The limit applies to the rebuilt path, so collapsed separators do not count towards it.
  if (result.size() > kServedPathLimit) return PathVerdict::TooLong;
  out = std::move(result);
  return PathVerdict::Ok;
}

std::string foldPath(std::string_view path) {
  std::string out(path);
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (isLeadByte(c)) {
      if (i + 1 < out.size())
        out[i + 1] = static_cast<char>(foldTrail(c, static_cast<unsigned char>(out[i + 1])));
      // The trail byte must be skipped: in CP949 it can have the value of an ASCII letter, and
      // upper-casing it would give a different character.
      ++i;
      continue;
    }
    out[i] = upperAscii(out[i]);
  }
  return out;
}

bool pathWithin(std::string_view base, std::string_view path) {
  if (base.empty() || path.size() < base.size()) return false;
  std::string foldedBase = foldPath(base);
  std::string foldedPath = foldPath(path);
  if (foldedPath.compare(0, foldedBase.size(), foldedBase) != 0) return false;
  // Folding keeps the length, so base.size() is the same place in both paths. Base "D:\MP3" needs
  // a "\" at index 6, which "D:\MP3X" lacks; a base such as "D:\" already ends at a boundary.
  return path.size() == base.size() || base.back() == '\\' || path[base.size()] == '\\';
}

bool hasComponent(std::string_view path, std::string_view name) {
  std::string folded = foldPath(path);
  std::string key = foldPath(name);
  size_t pos = 0;
  // Splits at ":" as well as "\", so "D:\a.mp3:x" gives "D", an empty name, "a.mp3" and "x".
  while (pos <= folded.size()) {
    size_t end = pos;
    while (end < folded.size() && folded[end] != '\\' && folded[end] != ':') end += isLeadByte(folded[end]) ? 2 : 1;
    // A lead byte at the very end steps two and overshoots; the clamp brings end back to the
    // text's length.
    if (end > folded.size()) end = folded.size();
    if (std::string_view(folded).substr(pos, end - pos) == key) return true;
    pos = end + 1;
  }
  return false;
}

bool hasDeviceComponent(std::string_view path) {
  size_t start = 0;
  // Runs one step beyond the last byte so that the end of the text closes a name as a separator
  // does.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && isLeadByte(path[i])) {
      ++i;
      continue;
    }
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    if (isDeviceName(path.substr(start, i - start))) return true;
    start = i + 1;
  }
  return false;
}

}  // namespace sx
