// The start-up wait for the internet: dialog IDD_WAIT_ONLINE ("WaitForOnline") repeats the probe
// every second until an address answers or the user chooses to run offline.
#pragma once
#include <windows.h>

namespace sx {

class Settings;

// The start-up step: one probe over the configured addresses and, when none answers, the waiting
// dialog. Sets internetAvailable and returns it.
bool waitForOnline(HINSTANCE instance, Settings& settings);

// The dialog alone, owned by owner (may be null). layout replaces the resource template (tests
// build their own). Sets internetAvailable and returns it; a dialog that cannot be created
// means offline.
bool runWaitOnlineDialog(HINSTANCE instance, HWND owner, Settings& settings, const DLGTEMPLATE* layout = nullptr);

}  // namespace sx
