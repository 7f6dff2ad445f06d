// A search reading a list holds it open; deleting or replacing it then fails until the search
// lets go. Only that failure is worth waiting for.
#include <windows.h>

#include "catalog/list_builder.h"
#include "core/wintext_win.h"

namespace sx {

namespace {
class WindowsRetry final : public FileRetry {
 public:
  bool sharingViolation(std::string_view path) override {
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
    if (error != ERROR_ACCESS_DENIED) return false;
    // A replacement onto an open file is refused as access denied; it is a sharing violation
    // when the file cannot be had for ourselves alone right now.
    HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
  }
  void pause() override { Sleep(10); }
};
}  // namespace

FileRetry& systemFileRetry() {
  static WindowsRetry retry;
  return retry;
}

}  // namespace sx
