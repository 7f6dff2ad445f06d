#include "core/wintext_win.h"

#include <windows.h>

namespace sx {

namespace {
constexpr UINT kCodePage = 949;
}

std::wstring toWide(std::string_view cp949) {
  if (cp949.empty()) return {};
  int n = MultiByteToWideChar(kCodePage, 0, cp949.data(), static_cast<int>(cp949.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, cp949.data(), static_cast<int>(cp949.size()), wide.data(), n);
  return wide;
}

std::string fromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace sx
