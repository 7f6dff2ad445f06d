#include "core/html_escape.h"

#include "core/codings.h"
#include "core/format.h"
#include "core/strings.h"

namespace sx {

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // A lead byte pairs only with a byte a browser takes as its trail (0x41 and up): after a lead
    // byte, a "<" or a quote is read on its own, so it is escaped on its own.
    size_t n = charLength(text, i);
    if (n == 2 && static_cast<unsigned char>(text[i + 1]) < 0x41) n = 1;
    if (n == 1) {
      switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += text[i]; break;
      }
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string escapeHrefPart(std::string_view text) {
  std::string out;
  for (char c : urlEncode(text, false)) {
    if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '`')
      out += formatString(3, "%%%02X", static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

}  // namespace sx
