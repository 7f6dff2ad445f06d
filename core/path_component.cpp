#include "core/path_component.h"

#include "core/cp949.h"
#include "core/cp949_unicode.h"
#include "core/files.h"

namespace sx {

namespace {

constexpr size_t kComponentLimit = 255;

bool isBlankOrDot(char c) { return c == ' ' || c == '.'; }

// "~" and digits up to the end or a ".": the shape of a generated short name.
bool looksShortName(std::string_view name) {
  for (size_t i = 0; i < name.size(); i += (isLeadByte(name[i]) ? 2 : 1)) {
    if (name[i] != '~') continue;
    size_t j = i + 1;
    while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
    if (j > i + 1 && (j == name.size() || name[j] == '.')) return true;
  }
  return false;
}

}  // namespace

bool wellFormedText(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!isLeadByte(c)) continue;
    if (i + 1 >= text.size() || unicodeFromCp949(c, static_cast<unsigned char>(text[i + 1])) == 0) return false;
    ++i;
  }
  return true;
}

bool onlyDotsAndBlanks(std::string_view name) {
  for (char c : name)
    if (!isBlankOrDot(c)) return false;
  return true;
}

PathVerdict checkComponent(std::string_view name) {
  if (name.empty()) return PathVerdict::Empty;
  if (name.size() > kComponentLimit) return PathVerdict::TooLong;
  if (!wellFormedText(name)) return PathVerdict::BadCharacter;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (isLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == ':') return PathVerdict::Stream;
    if (c < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == '/' || c == '\\')
      return PathVerdict::InvalidChar;
  }
  if (onlyDotsAndBlanks(name)) return PathVerdict::DotsOrBlanks;
  // The last byte is a trail byte only after a lead, and trail bytes are never "." or " ".
  if (isBlankOrDot(name.back())) return PathVerdict::TrailingDotOrBlank;
  if (isDeviceName(name)) return PathVerdict::DeviceName;
  if (looksShortName(name)) return PathVerdict::ShortName;
  return PathVerdict::Ok;
}

}  // namespace sx
