// The stand-in player (tools/winamp_standin) for tests under the window system: started beside
// the test binary with a log of its own, ended by the test.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fsys.h"
#include "core/wintext_win.h"
#include "tests/support/main_window_fixture_win.h"  // haveDisplay

namespace sxtest {

#define REQUIRE_DISPLAY()                                                                        \
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for the player's windows; " \
                                              "run this binary under xvfb-run -a"

inline std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('\\') + 1); }

// UTF-8 (the stand-in's log) to the program's CP949.
inline std::string cp949OfUtf8(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return sx::fromWide(wide);
}

class StandIn {
 public:
  StandIn() {
    static int serial = 0;
    log_ = sx::systemTempFolder() + "sx_standin_" + std::to_string(sx::processId()) + "_" +
           std::to_string(++serial) + ".log";
    sx::removeFile(log_);
  }
  ~StandIn() {
    close();
    sx::removeFile(log_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Starts the stand-in with options (CP949, handed over as Unicode) and waits for its window.
  // Hidden: without a window manager Wine waits two seconds for one whenever a shown top-level
  // window is destroyed. False when it did not come up.
  bool start(std::vector<std::string> options) {
    options.push_back("--hidden");
    const std::string exe = folderOf(sx::executablePath()) + "winamp_standin.exe";
    if (sx::pathKindOf(exe) != sx::PathKind::File) {
      ADD_FAILURE() << "build the stand-in beside the tests: " << exe;
      return false;
    }
    std::wstring line = L"\"" + sx::toWide(exe) + L"\" \"" + sx::toWide(log_) + L"\"";
    for (const std::string& o : options) line += L" \"" + sx::toWide(o) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(sx::toWide(exe).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_))
      return false;
    CloseHandle(process_.hThread);
    for (int i = 0; i < 200; ++i) {
      if (log().find("ready\n") != std::string::npos) {
        window_ = FindWindowW(L"Winamp v1.x", nullptr);
        if (window_) return true;
      }
      Sleep(25);
    }
    return false;
  }

  HWND window() const { return window_; }

  // Asks it to close and waits for its window to go; a hung one is ended.
  void close() {
    if (!process_.hProcess) return;
    bool closed = false;
    if (window_ && PostMessageW(window_, WM_CLOSE, 0, 0)) {
      for (int i = 0; i < 150 && !closed; ++i) {
        closed = !IsWindow(window_) || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        if (!closed) Sleep(20);
      }
    }
    if (!closed) {
      TerminateProcess(process_.hProcess, 9);
      WaitForSingleObject(process_.hProcess, 3000);
    }
    CloseHandle(process_.hProcess);
    process_ = {};
    window_ = nullptr;
  }

  // The log as written so far (UTF-8 lines).
  std::string log() const {
    sx::File file;
    std::string text;
    if (!file.open(log_, sx::File::Mode::Read)) return text;
    char buffer[4096];
    for (long n; (n = file.read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  // The log's lines after "ready", in CP949, consecutive repeats written once.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string text = log();
    size_t start = text.find("ready\n");
    start = start == std::string::npos ? 0 : start + 6;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = cp949OfUtf8(text.substr(start, end - start));
      if (out.empty() || out.back() != line) out.push_back(line);
      start = end + 1;
    }
    return out;
  }
  // Waits up to ms for a line.
  bool waitForLine(const std::string& line, int ms = 3000) const {
    for (int waited = 0; waited <= ms; waited += 20) {
      for (const std::string& l : lines())
        if (l == line) return true;
      Sleep(20);
    }
    return false;
  }

 private:
  std::string log_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

}  // namespace sxtest
