// Shared by the tests that run the real main window (dialog 6) in the test process.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/command_ids.h"
#include "core/settings.h"
#include "core/system_error_win.h"
#include "core/wintext_win.h"
#include "ui/main_window_win.h"
#include "ui/shell_state.h"
#include "wingui/toolkit_settings.h"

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

// Routes messages like the program's loop (dialog keys go to main) for up to milliseconds: true
// when WM_QUIT came. Ends early, false, once done() holds; afterEach runs after every message.
inline bool routeMessages(HWND main, DWORD milliseconds, const std::function<bool()>& done = {},
                          const std::function<void()>& afterEach = {}) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
      if (!IsWindow(main) || !IsDialogMessageW(main, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (afterEach) afterEach();
    }
    if (done && done()) return false;
    Sleep(10);
  }
  return false;
}

// Routes messages until the window is gone (WM_QUIT) or time runs out.
inline bool pumpUntilQuit(HWND main, DWORD milliseconds) { return routeMessages(main, milliseconds); }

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

// Dispatches messages until done() holds or time runs out; whether it holds.
inline bool pumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    if (done()) return true;
    pump(20);
  }
  return done();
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

// The real main window in the test process, on the test's settings file, which starts empty but
// for the start help turned off (a test adds its own settings before open()). Whatever is still
// open at the end leaves through the exit command.
class MainWindowFixture {
 public:
  explicit MainWindowFixture(sx::Settings& settings) {
    settings.eraseFile();  // a run that was killed may have left one under the same name
    settings.writeInts("Config", "ViewStartLogHelp", 0);
    sx::setToolkitSettings(&settings);
  }
  ~MainWindowFixture() {
    close();
    sx::setToolkitSettings(nullptr);
  }
  MainWindowFixture(const MainWindowFixture&) = delete;
  MainWindowFixture& operator=(const MainWindowFixture&) = delete;

  // Creates and shows the window as a fresh start would (no exit under way, no search running);
  // nullptr when it cannot.
  HWND open() {
    sx::ShellFlags& flags = sx::shellFlags();
    flags.exitCommitted = false;
    flags.refuseConnections = false;
    flags.searchRunning = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    window_ = sx::registerWindowClasses(instance) ? sx::createMainWindow(instance) : nullptr;
    if (!window_) {
      ADD_FAILURE() << "the main window was not created: " << sx::systemErrorText(GetLastError());
      return nullptr;
    }
    ShowWindow(window_, SW_SHOWNORMAL);
    pump(300);
    return window_;
  }

  // The exit command, then the program's loop: true when the window went within the time.
  bool exitAndWait(DWORD milliseconds = 5000) {
    if (!window_ || !IsWindow(window_)) return false;
    PostMessageW(window_, WM_COMMAND, CMD_EXIT, 0);
    return pumpUntilQuit(window_, milliseconds);
  }

  // The exit of a window still open; true when none is or it went.
  bool close() { return !window_ || !IsWindow(window_) || exitAndWait(); }

  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace sxtest
