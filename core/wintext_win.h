// CP949 <-> UTF-16 at the Win32 boundary, with code page 949 named explicitly.
#pragma once
#include <string>
#include <string_view>

namespace sx {

std::wstring toWide(std::string_view cp949);
// Characters CP949 lacks become "?" (never a look-alike).
std::string fromWide(std::wstring_view wide);
// The same; false when the text does not convert back to wide exactly.
bool fromWideExactly(std::wstring_view wide, std::string* out);
// A directory entry's name to open it by: the long name when CP949 holds it exactly and the path
// rules keep it (no trailing dot or blank), otherwise the short (8.3) name. False when neither
// will do; out then shows the long name as far as CP949 can.
bool reachableName(std::wstring_view longName, std::wstring_view shortName, std::string* out);

}  // namespace sx
