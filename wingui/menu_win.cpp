#include "wingui/menu_win.h"

namespace sx {

int popupMenu(HWND window, int menuResource, bool returnCommand) {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(menuResource));
  if (!menu) return 0;
  int command = 0;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground a menu opened from the tray icon would not close on a click outside.
    SetForegroundWindow(window);
    UINT flags = TPM_LEFTALIGN | TPM_RIGHTBUTTON;
    if (returnCommand) flags |= TPM_RETURNCMD | TPM_NONOTIFY;
    command = static_cast<int>(TrackPopupMenu(popup, flags, at.x, at.y, 0, window, nullptr));
    PostMessageW(window, WM_NULL, 0, 0);
  }
  DestroyMenu(menu);
  return returnCommand ? command : 0;
}

}  // namespace sx
