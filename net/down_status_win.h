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
  // The player: whether it runs, and the hand-off of files (play: start playing the first).
  // The shell fills these in; without them the player commands say the player is not running.
  std::function<bool()> playerRunning;
  std::function<bool(const std::vector<std::string>& files, bool play)> handToPlayer;
};

// Opens the window, or brings the open one to the front. Null when the table of modeless
// dialogs is full or the window cannot be made.
HWND openDownStatusWindow(HWND owner, const ModelessSlots& slots, DownStatusOptions options);
// The open window, or null.
HWND downStatusWindow();

}  // namespace sx
