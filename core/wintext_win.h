// CP949 <-> UTF-16 at the Win32 boundary, with code page 949 named explicitly.
#pragma once
#include <string>
#include <string_view>

namespace sx {

std::wstring toWide(std::string_view cp949);
std::string fromWide(std::wstring_view wide);

}  // namespace sx
