/*
 * Swaps a control's window procedure and keeps the old one in a window property, where
 * callPrevious looks it up.
 */
#include "wingui/subclass_win.h"

namespace sx {

WNDPROC subclass(HWND control, WNDPROC procedure) {
  if (!IsWindow(control)) return nullptr;
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  // Stored before the swap, so the new procedure can use callPrevious from its first message.
  SetPropW(control, kPreviousProcProperty, reinterpret_cast<HANDLE>(previous));
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  return previous;
}

LRESULT callPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(control, kPreviousProcProperty));
  if (!previous) return DefWindowProcW(control, message, wParam, lParam);
  const LRESULT result = CallWindowProcW(previous, control, message, wParam, lParam);
  // Removed after the call, so messages sent during it still reach the old procedure.
  if (message == WM_NCDESTROY) RemovePropW(control, kPreviousProcProperty);
  return result;
}

}  // namespace sx
