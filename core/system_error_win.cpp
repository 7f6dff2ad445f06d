/*
 * Turns a Windows error code into a short text by asking the system for its message and trimming
 * the line end and full stop.
 */
#include "core/system_error_win.h"

#include <windows.h>

#include "core/wintext_win.h"

namespace sx {

std::string systemErrorText(unsigned long code) {
  // Stays empty when FormatMessageW fails, which leaves "error N" alone.
  wchar_t buffer[512] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                 static_cast<DWORD>(sizeof buffer / sizeof buffer[0]), nullptr);
  std::wstring text = buffer;
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  std::string out = "error " + std::to_string(code);
  if (!text.empty()) out += " (" + fromWide(text) + ")";
  return out;
}

}  // namespace sx
