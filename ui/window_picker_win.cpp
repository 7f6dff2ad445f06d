// The window picker: holding the left button on the main window's surface and moving over another
// program's window marks it; releasing picks it as the chat window for the automatic message.
#include <windows.h>

#include "ui/main_window_win.h"

namespace sx {

namespace {

bool picking = false;
HWND marked = nullptr;

// Three nested focus rectangles along the window's outer edge, drawn in XOR: the same call
// removes them again.
void outline(HWND target) {
  if (!IsWindow(target)) return;
  HDC dc = GetWindowDC(target);
  if (!dc) return;
  RECT r;
  GetWindowRect(target, &r);
  OffsetRect(&r, -r.left, -r.top);
  for (int i = 0; i < 3; ++i) {
    DrawFocusRect(dc, &r);
    InflateRect(&r, -1, -1);
  }
  ReleaseDC(target, dc);
}

HWND windowUnder(HWND dialog, LPARAM lParam) {
  POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(dialog, &at);
  HWND window = WindowFromPoint(at);
  if (!window || window == dialog || IsChild(dialog, window)) return nullptr;
  return window;
}

void stop() {
  if (marked) outline(marked);
  marked = nullptr;
  picking = false;
}

}  // namespace

bool onPickerMouse(HWND dialog, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      picking = true;
      marked = nullptr;
      SetCapture(dialog);
      return true;
    case WM_MOUSEMOVE: {
      if (!picking) return false;
      HWND window = windowUnder(dialog, lParam);
      if (window != marked) {
        if (marked) outline(marked);
        if (window) outline(window);
        marked = window;
      }
      return true;
    }
    case WM_LBUTTONUP:
      if (!picking) return false;
      if (marked) mainState().chatWindow = marked;
      stop();
      ReleaseCapture();
      return true;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a menu, a box): the pick is off.
      if (picking) stop();
      return false;
  }
  return false;
}

}  // namespace sx
