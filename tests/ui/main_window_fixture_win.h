// Shared by the tests that run the real main window (dialog 6) in the test process.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

#include "core/wintext_win.h"

namespace sxtest {

inline bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

inline std::string windowText(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return sx::fromWide(text);
}

// Routes messages like the program's loop until the window is gone (WM_QUIT) or time runs out.
inline bool pumpUntilQuit(HWND main, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
      if (IsWindow(main) && IsDialogMessageW(main, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
  return false;
}

inline void pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

}  // namespace sxtest
