/*
 * Opens an existing file for writing attributes only and sets its three times to one value, split
 * into FILETIME's low and high halves; the handle is closed whether or not that succeeds.
 */
#include "net/file_stamp.h"

#include <windows.h>

#include "core/wintext_win.h"

namespace sx {

bool stampFileTimes(std::string_view path, uint64_t fileTime) {
  HANDLE file = CreateFileW(toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  const bool stamped = SetFileTime(file, &time, &time, &time) != 0;
  CloseHandle(file);
  return stamped;
}

}  // namespace sx
