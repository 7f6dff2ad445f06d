// Context menus from menu resources.
#pragma once
#include <windows.h>

namespace sx {

// Shows the first sub-menu of menu resource menuResource at the cursor, owned by window. With
// returnCommand the chosen command is returned (0 when none); otherwise the menu posts it to
// window as WM_COMMAND and the result is 0.
int popupMenu(HWND window, int menuResource, bool returnCommand);

}  // namespace sx
