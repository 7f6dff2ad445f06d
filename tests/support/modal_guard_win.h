// For tests that drive modal windows (dialogs, message boxes, menus) from a second thread while
// the test thread sits in the modal loop. A failed check must end the test, not leave a window
// that nobody answers: the driver calls closeLeftovers() when it is done, which ends whatever the
// test thread still shows (innermost first, whoever owns it), and a watchdog ends the whole run
// when the test thread has not come back within the limit.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/wintext_win.h"

namespace sxtest {

class ModalGuard {
 public:
  // Made on the test thread. keep: its windows that are not leftovers (an owner, the main window).
  explicit ModalGuard(std::vector<HWND> keep = {}, DWORD limitMilliseconds = 120000)
      : thread_(GetCurrentThreadId()), keep_(std::move(keep)), limit_(limitMilliseconds) {
    disarm_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    watchdog_ = CreateThread(nullptr, 0, &ModalGuard::watch, this, 0, nullptr);
  }
  ~ModalGuard() {
    SetEvent(disarm_);
    if (watchdog_) {
      WaitForSingleObject(watchdog_, INFINITE);
      CloseHandle(watchdog_);
    }
    CloseHandle(disarm_);
  }
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;

  void keep(HWND window) { keep_.push_back(window); }

  // The visible dialogs and owned windows of the test thread, but the kept ones.
  std::vector<HWND> openWindows() const {
    struct Search {
      const ModalGuard* guard;
      std::vector<HWND> found;
    } search{this, {}};
    EnumThreadWindows(
        thread_,
        [](HWND w, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          const auto& keep = s->guard->keep_;
          if (IsWindowVisible(w) && std::find(keep.begin(), keep.end(), w) == keep.end() && isModal(w))
            s->found.push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // From the driving thread: ends every window the test thread still shows, one that owns no
  // other first (a dialog is cancelled, a box is answered OK, which also answers a dialog's "discard
  // the changes?"). A box may still be on its way, so it is done once nothing has been open for a
  // second. Returns how many windows it had to end; when some will not go, the run ends as failed.
  int closeLeftovers() {
    int ended = 0, quietRounds = 0;
    for (int round = 0; round < 150 && quietRounds < 5; ++round) {
      std::vector<HWND> open = openWindows();
      if (open.empty()) {
        ++quietRounds;
        Sleep(200);
        continue;
      }
      quietRounds = 0;
      HWND leaf = open.front();
      for (HWND w : open) {
        bool ownsOne = std::any_of(open.begin(), open.end(), [&](HWND o) { return GetWindow(o, GW_OWNER) == w; });
        if (!ownsOne) {
          leaf = w;
          break;
        }
      }
      end(leaf);
      ++ended;
      Sleep(200);
    }
    if (quietRounds < 5) fail("windows stayed open after the test was done with them");
    return ended;
  }

 private:
  static std::wstring classOf(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
  }
  static bool isDialog(HWND w) { return classOf(w) == L"#32770"; }
  // What a modal loop may wait on: a dialog or an owned window (tool tips come and go by themselves).
  static bool isModal(HWND w) {
    return isDialog(w) || (GetWindow(w, GW_OWNER) && classOf(w) != L"tooltips_class32");
  }
  // Posted, never sent nor ended from here: EndDialog or a sent message from this thread waits for
  // the test thread, which may just be leaving the loop to join this one.
  static void end(HWND w) {
    if (isDialog(w)) {
      // A system message box holds its text in control 0xFFFF and takes OK whatever its buttons;
      // a dialog gets its cancel, and a question that asks is answered in a later round.
      PostMessageW(w, WM_COMMAND, GetDlgItem(w, 0xFFFF) ? IDOK : IDCANCEL, 0);
    } else {
      PostMessageW(w, WM_CLOSE, 0, 0);
    }
  }

  void fail(const char* why) const {
    std::string open;
    for (HWND w : openWindows()) {
      // Read without a message: the test thread may not be answering any.
      wchar_t text[256] = {};
      InternalGetWindowText(w, text, 256);
      open += " \"" + sx::fromWide(text) + "\"";
    }
    std::fprintf(stdout, "\nFAILED: %s; open:%s\n", why, open.empty() ? " (none)" : open.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(3);
  }

  static DWORD WINAPI watch(void* self) {
    auto* guard = static_cast<ModalGuard*>(self);
    if (WaitForSingleObject(guard->disarm_, guard->limit_) == WAIT_TIMEOUT)
      guard->fail("the test thread did not come back from its modal windows in time");
    return 0;
  }

  DWORD thread_;
  std::vector<HWND> keep_;
  DWORD limit_;
  HANDLE disarm_ = nullptr;
  HANDLE watchdog_ = nullptr;
};

}  // namespace sxtest
