// waitForStop: asks a worker whether it has stopped; when it has not, asks it to stop and waits
// in the modal dialog 27 (captioned with title) until it has. Any button forces the stop.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "wingui/stop_wait.h"

namespace sx {

void waitForStop(HWND owner, std::string_view title, const StopProbe& probe);
// The same dialog as the progress window of a worker: its line shows line() (asked on every
// tick) and its button asks the worker to stop (the probe is forced).
void waitWithProgress(HWND owner, std::string_view title, const StopProbe& probe,
                      const std::function<std::string()>& line);

}  // namespace sx
