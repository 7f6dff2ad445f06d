// HTML to RTF over arbitrary notices: the bounded form stays inside its area and every result is a
// whole document whose braces pair up outside escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "wingui/html_rtf.h"

namespace {

bool wholeDocument(const std::string& rtf) {
  if (rtf.rfind("{\\rtf1", 0) != 0 || rtf.size() < 3 || rtf.compare(rtf.size() - 3, 3, "}\r\n") != 0) return false;
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0 || (depth == 0 && i != rtf.size() - 3)) return false;
    }
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the area; the rest is the notice.
  size_t capacity = (static_cast<size_t>(data[0]) << 8 | data[1]) % 4096;
  std::string_view html(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string full = sx::htmlToRtf(html);
  if (!wholeDocument(full)) std::abort();

  // Exactly capacity bytes, so that ASan sees any write past the area.
  std::unique_ptr<char[]> area(new char[capacity == 0 ? 1 : capacity]);
  std::memset(area.get(), '#', capacity == 0 ? 1 : capacity);
  size_t n = sx::htmlToRtf(html, area.get(), capacity);
  if (capacity == 0) {
    if (n != 0 || area[0] != '#') std::abort();
    return 0;
  }
  if (n >= capacity || area[n] != '\0' || std::strlen(area.get()) != n) std::abort();
  std::string bounded(area.get(), n);
  if (n > 0 && !wholeDocument(bounded)) std::abort();
  if (capacity > full.size() + 10 && bounded != full) std::abort();
  return 0;
}
