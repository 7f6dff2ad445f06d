/*
 * Shows the message box, with the owner's title cut to 255 characters as caption, or an empty
 * caption without an owner.
 */
#include <windows.h>

#include "core/notify.h"
#include "core/wintext_win.h"

namespace sx {

void showMessage(WindowHandle owner, std::string_view text) {
  HWND window = static_cast<HWND>(owner);
  wchar_t caption[256] = L"";
  if (window) GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  MessageBoxW(window, toWide(text).c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace sx
