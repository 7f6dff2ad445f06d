#include "ftp/ftp_names.h"

#include "core/codings.h"
#include "core/cp949_unicode.h"

namespace sx {

std::optional<std::string> ftpNameFromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A malformed sequence comes back as U+FFFD, which CP949 lacks: refused with the rest.
  for (const char16_t unit : utf8ToWide(text)) {
    const unsigned code = cp949FromUnicode(unit);
    if (code == 0 && unit != 0) return std::nullopt;
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

std::string ftpNameToUtf8(std::string_view text) { return cp949ToUtf8(text); }

}  // namespace sx
