// The download status window ("받고 있는 상황"): the download list refreshed every second, sorted
// by a clicked column, with the commands of its buttons, menu and check boxes. Modeless, in the
// main window's table of modeless dialogs; one at a time.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "wingui/help_window_win.h"

namespace sx {

struct DownStatusOptions {
  int copySubDirLevel = 1;  // how many folders the file name column shows
  // Whether the player runs; the files go through the download manager's finish actions, so
  // that an item still receiving can go once it is complete. Without it the player commands say
  // the player is not running.
  std::function<bool()> playerRunning;
};

// Opens the window, or brings the open one to the front. Null when the table of modeless
// dialogs is full or the window cannot be made.
HWND openDownStatusWindow(HWND owner, const ModelessSlots& slots, DownStatusOptions options);
// The open window, or null.
HWND downStatusWindow();

}  // namespace sx
