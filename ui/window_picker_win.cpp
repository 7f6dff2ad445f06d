// The window picker: holding the left button on the main window's surface and moving over another
// program's window marks it; releasing picks it as the chat window for the automatic message.
#include <windows.h>

#include "ui/main_window_win.h"
#include "wingui/window_picker.h"

namespace sx {

namespace {

WindowPicker picker;

HWND handleOf(PickerWindow window) { return reinterpret_cast<HWND>(window); }
PickerWindow idOf(HWND window) { return reinterpret_cast<PickerWindow>(window); }

// XOR-drawn along the window's outer edge: the same call removes the outline again.
void outline(HWND target) {
  if (!IsWindow(target)) return;
  HDC dc = GetWindowDC(target);
  if (!dc) return;
  RECT r;
  GetWindowRect(target, &r);
  for (const OutlineRect& o : pickerOutline(r.right - r.left, r.bottom - r.top)) {
    const RECT focus{o.left, o.top, o.right, o.bottom};
    DrawFocusRect(dc, &focus);
  }
  ReleaseDC(target, dc);
}

void apply(const PickerStep& step) {
  if (step.erase) outline(handleOf(step.erase));
  if (step.draw) outline(handleOf(step.draw));
  if (step.picked) mainState().chatWindow = handleOf(step.picked);
}

}  // namespace

bool onPickerMouse(HWND dialog, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      apply(picker.press());
      SetCapture(dialog);
      return true;
    case WM_MOUSEMOVE: {
      if (!picker.picking()) return false;
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(dialog, &at);
      HWND window = WindowFromPoint(at);
      apply(picker.move(idOf(window), window == dialog || IsChild(dialog, window)));
      return true;
    }
    case WM_LBUTTONUP:
      if (!picker.picking()) return false;
      apply(picker.release());
      ReleaseCapture();
      return true;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a menu, a box): the pick is off.
      if (picker.picking()) apply(picker.cancel());
      return false;
  }
  return false;
}

}  // namespace sx
