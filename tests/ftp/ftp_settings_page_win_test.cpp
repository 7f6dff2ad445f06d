// The FTP settings group in its own dialog, driven from a second thread while the test thread sits
// in the modal loop. Needs a display (xvfb-run -a).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/settings.h"
#include "core/wintext_win.h"
#include "ftp/ftp_settings_form.h"
#include "ftp/ftp_settings_page_win.h"
#include "ftp/res/ftp_ids.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "wingui/toolkit_settings.h"

namespace {

using sxtest::windowText;

HWND waitOwned(HWND owner, int tries = 100) {
  for (int i = 0; i < tries; ++i) {
    for (HWND w : sxtest::ownedWindows(owner)) return w;
    Sleep(50);
  }
  return nullptr;
}

void waitGone(HWND window) {
  for (int i = 0; i < 100 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(50);
}

std::string textOf(HWND page, int id) { return windowText(GetDlgItem(page, id)); }
// As typed: the edit control reports the change to the page.
void type(HWND page, int id, const char* text) {
  SendDlgItemMessageW(page, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sx::toWide(text).c_str()));
}

// The message box over dialog: its text, answered with OK.
std::string answerBox(HWND dialog, int tries = 100) {
  HWND box = waitOwned(dialog, tries);
  HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
  if (!text) return "(no message box)";
  const std::string seen = windowText(text);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  waitGone(box);
  return seen;
}

// Runs the dialog on this thread while drive works it from another; a dialog left open ends the run.
template <typename Drive>
int runDialog(HWND owner, sx::Settings& settings, Drive drive) {
  std::atomic<bool> returned{false};
  std::thread driver([&] {
    HWND dialog = waitOwned(owner);
    HWND page = dialog ? GetDlgItem(dialog, IDC_FTP_PAGE) : nullptr;
    if (page) drive(dialog, page);
    for (int i = 0; i < 100 && !returned; ++i) Sleep(50);
    if (dialog && !returned) {
      std::fprintf(stderr, "ftp settings: the dialog stayed open\n");
      std::_Exit(3);
    }
  });
  const int result = sx::openFtpSettingsDialog(owner, settings);
  returned = true;
  driver.join();
  return result;
}

class FtpSettingsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) return;
    settings_.eraseFile();
    sx::setToolkitSettings(&settings_);
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_WINDOW(owner_);
    settings_.writeInts("Config", "FtpCtrlPortNo", 2121);
    settings_.writeInts("Config", "FtpStartDataPortNo", 2122);
    settings_.writeInts("Config", "MaxFtpConnQty", 5);
    settings_.writeInts("Config", "FtpConnTimeoutStr", 120000);
  }
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    sx::setToolkitSettings(nullptr);
  }

  sxtest::TempFolder folder_{"ftpsetdlg"};
  sx::Settings settings_{folder_.file("sonarix.INI")};
  HWND owner_ = nullptr;
};

#define REQUIRE_DISPLAY() \
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a"

// The fields show the stored values (the time-out in minutes) with their spin ranges; the
// control port moves the range start behind it and the read-only end follows; the notice comes
// once, three seconds after the last port edit; a value out of range keeps the dialog open with
// its message; OK stores the four keys.
TEST_F(FtpSettingsPage, FieldsRulesNoticeAndOk) {
  REQUIRE_DISPLAY();
  struct Seen {
    std::string control, data, end, timeout, count, endAfterEdit, dataAfterEdit, earlyBox, notice, refused, endLast;
    bool endReadOnly = false;
    int ranges[4][2] = {};
  } seen;
  const int result = runDialog(owner_, settings_, [&](HWND dialog, HWND page) {
    seen.control = textOf(page, IDC_FTP_CONTROL_PORT);
    seen.data = textOf(page, IDC_FTP_DATA_PORT);
    seen.end = textOf(page, IDC_FTP_DATA_PORT_END);
    seen.timeout = textOf(page, IDC_FTP_TIMEOUT);
    seen.count = textOf(page, IDC_FTP_MAX_CONNECTIONS);
    seen.endReadOnly = (GetWindowLongW(GetDlgItem(page, IDC_FTP_DATA_PORT_END), GWL_STYLE) & ES_READONLY) != 0;
    const int spins[] = {IDC_FTP_CONTROL_PORT_SPIN, IDC_FTP_DATA_PORT_SPIN, IDC_FTP_TIMEOUT_SPIN,
                         IDC_FTP_MAX_CONNECTIONS_SPIN};
    for (int i = 0; i < 4; ++i)
      SendDlgItemMessageW(page, spins[i], UDM_GETRANGE32, reinterpret_cast<WPARAM>(&seen.ranges[i][0]),
                          reinterpret_cast<LPARAM>(&seen.ranges[i][1]));

    // Typed digit by digit: one notice, three seconds after the last key.
    type(page, IDC_FTP_CONTROL_PORT, "3");
    type(page, IDC_FTP_CONTROL_PORT, "30");
    type(page, IDC_FTP_CONTROL_PORT, "300");
    type(page, IDC_FTP_CONTROL_PORT, "3000");
    seen.dataAfterEdit = textOf(page, IDC_FTP_DATA_PORT);
    seen.endAfterEdit = textOf(page, IDC_FTP_DATA_PORT_END);
    seen.earlyBox = answerBox(dialog, 40);  // two seconds: none yet
    seen.notice = answerBox(dialog, 60);
    type(page, IDC_FTP_MAX_CONNECTIONS, "7");
    seen.endLast = textOf(page, IDC_FTP_DATA_PORT_END);

    type(page, IDC_FTP_TIMEOUT, "1441");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    seen.refused = answerBox(dialog);
    type(page, IDC_FTP_TIMEOUT, "30");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seen.control, "2121");
  EXPECT_EQ(seen.data, "2122");
  EXPECT_EQ(seen.end, "2126");
  EXPECT_EQ(seen.timeout, "2");
  EXPECT_EQ(seen.count, "5");
  EXPECT_TRUE(seen.endReadOnly);
  const int limits[4][2] = {{2, 32767}, {1, 32767}, {1, 1440}, {0, 1000}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen.ranges[i][0], limits[i][0]) << i;
    EXPECT_EQ(seen.ranges[i][1], limits[i][1]) << i;
  }
  EXPECT_EQ(seen.dataAfterEdit, "3001");
  EXPECT_EQ(seen.endAfterEdit, "3005");
  EXPECT_EQ(seen.earlyBox, "(no message box)");
  EXPECT_EQ(seen.notice, sx::kFtpPortNotice);
  EXPECT_EQ(seen.endLast, "3007");
  EXPECT_EQ(seen.refused, "연결타임아웃: 1부터 1440까지의 숫자를 입력하세요");
  EXPECT_EQ(settings_.readInt("Config", "FtpCtrlPortNo", 0), 3000);
  EXPECT_EQ(settings_.readInt("Config", "FtpStartDataPortNo", 0), 3001);
  EXPECT_EQ(settings_.readInt("Config", "MaxFtpConnQty", 0), 7);
  EXPECT_EQ(settings_.readInt("Config", "FtpConnTimeoutStr", 0), 1800000);
}

// "취소" stores nothing.
TEST_F(FtpSettingsPage, CancelStoresNothing) {
  REQUIRE_DISPLAY();
  const int result = runDialog(owner_, settings_, [&](HWND dialog, HWND page) {
    type(page, IDC_FTP_DATA_PORT, "5000");
    type(page, IDC_FTP_MAX_CONNECTIONS, "1");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(settings_.readInt("Config", "FtpStartDataPortNo", 0), 2122);
  EXPECT_EQ(settings_.readInt("Config", "MaxFtpConnQty", 0), 5);
}

}  // namespace
