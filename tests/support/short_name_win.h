// The short alias the system gives an existing file or folder, for tests of names that reach the
// same entry under another spelling.
#pragma once
#include <windows.h>

#include <string>

#include "core/wintext_win.h"

namespace sxtest {

// The alias of the path's last name, "" when the volume gives it none.
inline std::string shortNameOf(const std::string& path) {
  wchar_t alias[MAX_PATH + 1];
  const DWORD n = GetShortPathNameW(sx::toWide(path).c_str(), alias, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return {};
  const std::string out = sx::fromWide(std::wstring_view(alias, n));
  return out.substr(out.rfind('\\') + 1);
}

}  // namespace sxtest
