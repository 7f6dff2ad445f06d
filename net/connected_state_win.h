// The system's own answer to "is this computer connected?", asked without sending anything.
#pragma once

namespace sx {

// The Network List Manager's view (connected to the internet); where that service cannot be
// reached, WinINet's connection state. Callable from any thread.
bool systemReportsConnected();

}  // namespace sx
