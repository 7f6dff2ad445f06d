// Shared by the tests that run the real main window (dialog 6) in the test process.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The visible windows owned by owner (dialogs and message boxes it opened).
inline std::vector<HWND> ownedWindows(HWND owner) {
  struct Search {
    HWND owner;
    std::vector<HWND> found;
  } search{owner, {}};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (GetWindow(w, GW_OWNER) == s->owner && IsWindowVisible(w)) s->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace sxtest
