// The start-up wait for the internet: dialog IDD_WAIT_ONLINE ("WaitForOnline") repeats the probe
// every second until it finds a connection or the user chooses to run offline.
#pragma once
#include <windows.h>

namespace sx {

class Settings;
struct ProbeCalls;

// The start-up step: one probe (the configured addresses, or the system's connection state when
// none is configured) and, when it finds nothing, the waiting dialog. calls replaces the system's
// echo and connection state (tests). Sets internetAvailable and returns it.
bool waitForOnline(HINSTANCE instance, Settings& settings, const ProbeCalls* calls = nullptr);

// The dialog alone, owned by owner (may be null). layout replaces the resource template (tests
// build their own). Sets internetAvailable and returns it; a dialog that cannot be created
// means offline.
bool runWaitOnlineDialog(HINSTANCE instance, HWND owner, Settings& settings, const DLGTEMPLATE* layout = nullptr,
                         const ProbeCalls* calls = nullptr);

}  // namespace sx
