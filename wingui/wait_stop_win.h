// waitForStop: asks a worker whether it has stopped; when it has not, asks it to stop and waits
// in the modal dialog 27 (captioned with title) until it has. Any button forces the stop.
#pragma once
#include <windows.h>

#include <string_view>

#include "wingui/stop_wait.h"

namespace sx {

void waitForStop(HWND owner, std::string_view title, const StopProbe& probe);

}  // namespace sx
