// Messages for the user from helpers that may run without a window toolkit.
#pragma once
#include <string_view>

namespace sx {

using WindowHandle = void*;  // an HWND in the Windows build

// Shows text in a message box owned by owner (caption: the owner's title, exclamation icon).
// The native build writes it to standard error.
void showMessage(WindowHandle owner, std::string_view text);

}  // namespace sx
