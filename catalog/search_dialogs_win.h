// The search method dialog (29, command 108) and the general search's target dialog (13,
// command 82). Each stores its bit set in the settings on "입력"; IDOK or IDCANCEL.
#pragma once
#include <windows.h>

namespace sx {

int openSearchMethodDialog(HWND owner);
int openSearchTargetDialog(HWND owner);

}  // namespace sx
