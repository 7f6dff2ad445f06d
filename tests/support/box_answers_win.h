// Answers the message boxes a window opens, in order, from a thread of its own, and keeps their
// texts; the test pumps the window's messages meanwhile.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/wintext_win.h"

namespace sxtest {

class BoxAnswers {
 public:
  BoxAnswers(HWND owner, std::vector<int> answers) : owner_(owner), answers_(std::move(answers)) {
    thread_ = std::thread([this] { run(); });
  }
  ~BoxAnswers() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  // Every box answered (or one did not come within 5 s).
  bool finished() const { return finished_; }
  std::vector<std::string> texts;

 private:
  HWND findBox() const {
    struct Search {
      HWND owner, found;
    } s{owner_, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* search = reinterpret_cast<Search*>(p);
          wchar_t cls[16] = {};
          GetClassNameW(w, cls, 16);
          if (GetWindow(w, GW_OWNER) == search->owner && IsWindowVisible(w) && std::wstring(cls) == L"#32770" &&
              GetDlgItem(w, 0xFFFF)) {
            search->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }
  static std::string textOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return sx::fromWide(text);
  }
  void run() {
    struct Finish {
      std::atomic<bool>& flag;
      ~Finish() { flag = true; }
    } finish{finished_};
    for (int answer : answers_) {
      HWND box = nullptr;
      for (int i = 0; i < 200 && !box; ++i) {
        Sleep(25);
        box = findBox();
      }
      if (!box) return;
      texts.push_back(textOf(GetDlgItem(box, 0xFFFF)));
      PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
      for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(10);
    }
  }

  HWND owner_;
  std::vector<int> answers_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace sxtest
