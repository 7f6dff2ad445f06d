// Replacing a control's window procedure, keeping the previous one in the window property
// "OrgWndProc".
#pragma once
#include <windows.h>

namespace sx {

constexpr const wchar_t* kPreviousProcProperty = L"OrgWndProc";

// Gives control the procedure; returns the previous one (null when control is not a window).
WNDPROC subclass(HWND control, WNDPROC procedure);
// Passes a message on to the previous procedure; the property goes with the window's last message.
LRESULT callPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace sx
