/*
 * Converts text between CP949 and UTF-16 by asking the system for the size first and filling a
 * string of that size second. Exactness is decided by a round trip, and the choice between a
 * directory entry's long and short name rests on that test.
 */
#include "core/wintext_win.h"

#include <windows.h>

namespace sx {

namespace {
constexpr UINT kCodePage = 949;
}

std::wstring toWide(std::string_view cp949) {
  // The API treats a length of zero as an error, so empty text is answered here.
  if (cp949.empty()) return {};
  int n = MultiByteToWideChar(kCodePage, 0, cp949.data(), static_cast<int>(cp949.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, cp949.data(), static_cast<int>(cp949.size()), wide.data(), n);
  return wide;
}

// No best fit: "Café" must not come out as "Cafe", the name of another file.
std::string fromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  constexpr DWORD kFlags = WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(kCodePage, kFlags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCodePage, kFlags, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

bool fromWideExactly(std::wstring_view wide, std::string* out) {
  *out = fromWide(wide);
  // A character replaced by "?" comes back as "?", so the comparison fails.
  return toWide(*out) == wide;
}

bool reachableName(std::wstring_view longName, std::wstring_view shortName, std::string* out) {
  bool kept = !longName.empty() && longName.back() != L'.' && longName.back() != L' ';
  // The conversion stands first so that out is filled even when kept is false.
  if (fromWideExactly(longName, out) && kept) return true;
  std::string alternate;
  if (shortName.empty() || !fromWideExactly(shortName, &alternate)) return false;
  *out = std::move(alternate);
  return true;
}

}  // namespace sx
