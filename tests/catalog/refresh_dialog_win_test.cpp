// The refresh dialog (11) and the list-build wait (24) on the real main window: a group of one
// temporary folder of generated MP3 files is built into its catalogue list. Needs a display
// (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/list_builder.h"
#include "catalog/list_file.h"
#include "catalog/locations.h"
#include "catalog/refresh_dialog_win.h"
#include "core/command_ids.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "catalog/refresh_dialog_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"

namespace {

using sxtest::windowText;

const char* const kRefreshCaption = "드라이브(또는 폴더) 새로고침";
const char* const kWaitCaption = "지금 목록을 만들고 있습니다";

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417-byte frames, header and silence.
std::string mp3Bytes(int frames) {
  std::string frame(417, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';
  frame[2] = '\x90';
  frame[3] = '\x00';
  std::string out;
  for (int i = 0; i < frames; ++i) out += frame;
  return out;
}

HWND findDialog(const char* caption, HWND except = nullptr) {
  const std::wstring wide = sx::toWide(caption);
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", wide.c_str()); w;
       w = FindWindowExW(nullptr, w, L"#32770", wide.c_str()))
    if (w != except && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND waitForDialog(const char* caption, HWND except = nullptr, DWORD milliseconds = 5000) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    if (HWND w = findDialog(caption, except)) return w;
    Sleep(20);
  }
  return nullptr;
}

std::string boxText(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) == 0xFFFF) return windowText(child);
  return {};
}

// Routes messages like the program's loop for a while, noting every text the status line shows
// (the player timer may overwrite it between two looks).
void pumpNoting(HWND main, DWORD milliseconds, std::set<std::string>* statuses, const std::function<bool()>& done = {}) {
  sxtest::routeMessages(main, milliseconds, done, [&] {
    if (statuses && IsWindow(main)) statuses->insert(windowText(GetDlgItem(main, IDC_STATUS_LINE)));
  });
}

class RefreshWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
    location_ = music_.file("");  // the folder with its "\"
    ASSERT_TRUE(sx::writeGroups(settings_, {{"기본검색", "", location_}}));
    ASSERT_TRUE(sxtest::writeAll(music_.file("봄날.mp3"), mp3Bytes(20)));
    ASSERT_TRUE(sxtest::writeAll(music_.file("b.mp3"), mp3Bytes(10)));
    ASSERT_TRUE(sxtest::writeAll(music_.file("notes.txt"), "not listed"));
    sx::ListLocation list;
    ASSERT_TRUE(sx::locationListFile(location_, home_.file(""), &list));
    listPath_ = list.listPath;
    main_ = mainWindow_.open();
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(mainWindow_.close());
    sx::waitForListBuild();
    for (const std::string& name : music_.names()) sx::removeFile(music_.file(name));
  }
  // Runs CMD_REFRESH or CMD_AUTO_REFRESH on the main window; while its dialog is open, act (on
  // another thread) gets the dialog. Returns when the build has ended, with the texts the status line showed.
  std::set<std::string> refresh(WPARAM command, LPARAM lParam, const std::function<void(HWND)>& act) {
    // The driver acts on the dialog; a dialog still open afterwards is closed (and noted) so a
    // fault shows as a failure, not as a test that never returns.
    dialogLingered_ = false;
    std::atomic<bool> driverDone{false};
    sxtest::ModalGuard guard({main_});
    std::thread driver([&] {
      HWND dialog = waitForDialog(kRefreshCaption, nullptr, act ? 5000 : 1000);
      if (act) act(dialog);
      const DWORD start = GetTickCount();
      // Generous: Wine waits on the X server while windows change state.
      auto open = [dialog] { return dialog && IsWindow(dialog) && IsWindowVisible(dialog); };
      while (open() && GetTickCount() - start < 10000) Sleep(20);
      if (open()) dialogLingered_ = true;
      // Also a box left over it, which a posted cancel would not reach.
      guard.closeLeftovers();
      driverDone = true;
    });
    std::set<std::string> statuses;
    PostMessageW(main_, WM_COMMAND, command, lParam);
    pumpNoting(main_, 15000, &statuses, [&] { return driverDone.load(); });
    driver.join();
    pumpNoting(main_, 10000, &statuses, [] { return !sx::listBuildRunning; });
    pumpNoting(main_, 300, &statuses);
    sx::waitForListBuild();
    return statuses;
  }

  sxtest::TempFolder home_{"refresh_home"};
  sxtest::TempFolder music_{"refresh_mp3"};
  sx::Settings settings_{home_.file("sonarix.INI")};
  sxtest::MainWindowFixture mainWindow_{settings_};
  std::string location_;
  std::string listPath_;
  HWND main_ = nullptr;
  std::atomic<bool> dialogLingered_{false};
};

TEST_F(RefreshWindow, BuildsTheSelectedLocationsAndReportsTheEnd) {
  // The single location comes selected; with nothing selected the dialog says so and stays open.
  std::string refusal;
  std::atomic<bool> stillOpen{false}, singleSelected{false};
  std::vector<std::string> shown;
  refresh(CMD_REFRESH, 0, [&](HWND dialog) {
    if (!dialog) return;
    HWND list = GetDlgItem(dialog, sx::kRefreshList);
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t text[300] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      shown.push_back(sx::fromWide(text));
    }
    singleSelected = SendMessageW(list, LB_GETSELCOUNT, 0, 0) == 1 && SendMessageW(list, LB_GETSEL, 0, 0) > 0;
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND box = waitForDialog(kRefreshCaption, dialog);
    if (box) {
      refusal = boxText(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    Sleep(200);
    stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    // Now every location, and "작성".
    PostMessageW(dialog, WM_COMMAND, sx::kRefreshSelectAll, 0);
    Sleep(100);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(shown, std::vector<std::string>{location_});
  EXPECT_TRUE(singleSelected);
  EXPECT_EQ(refusal, "드라이브를 선택하세요");
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(dialogLingered_);  // "작성" closed it

  const std::string list = sxtest::readAll(listPath_);
  std::string upper = location_;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  EXPECT_NE(list.find("\"" + upper + "봄날.mp3\""), std::string::npos) << list;
  EXPECT_NE(list.find("\"" + upper + "b.mp3\""), std::string::npos) << list;
  EXPECT_NE(list.find("128kbps 44100hz"), std::string::npos) << list;  // the files were analysed
  EXPECT_EQ(list.find("notes.txt"), std::string::npos);
  EXPECT_EQ(sxtest::readAll(home_.file("기본검색.lst")), list);
  EXPECT_EQ(GetFocus(), GetDlgItem(main_, IDC_FIND));
}

TEST_F(RefreshWindow, AutomaticModeBuildsWithoutInputAndTicksRebuildWhenAsked) {
  // An old list whose folder is still there: an incremental build copies its line as it is.
  std::string upper = location_;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string oldLine = "\"" + upper + "b.mp3\" \"OLDTITLE\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n";
  ASSERT_TRUE(sxtest::writeAll(listPath_, oldLine));

  std::set<std::string> statuses = refresh(CMD_AUTO_REFRESH, 0, {});
  EXPECT_FALSE(dialogLingered_);
  EXPECT_EQ(sxtest::readAll(listPath_), oldLine);
  EXPECT_TRUE(statuses.count("목록 작성을 마쳤습니다 (파일 2개)"));

  // lParam 1: the dialog ticks "새로작성" itself, so every file is read again.
  statuses = refresh(CMD_AUTO_REFRESH, 1, {});
  EXPECT_FALSE(dialogLingered_);
  const std::string list = sxtest::readAll(listPath_);
  EXPECT_EQ(list.find("OLDTITLE"), std::string::npos) << list;
  EXPECT_NE(list.find("봄날.mp3"), std::string::npos) << list;
  EXPECT_TRUE(statuses.count("목록 작성을 마쳤습니다 (파일 2개)"));
}

TEST_F(RefreshWindow, RunningBuildShowsTheWaitDialogForRefreshAndExit) {
  // A build held at its first folder until released.
  std::atomic<bool> release{false};
  sx::ListBuildJob job;
  job.locations = {location_};
  job.groupTitle = "기본검색";
  job.listFolder = home_.file("");
  job.progress = [&](const sx::ListBuildProgress&) {
    for (int i = 0; i < 1000 && !release; ++i) Sleep(10);
  };
  ASSERT_TRUE(sx::startListBuild(job));

  // CMD_REFRESH while it runs: only the wait dialog; Esc closes it and the build goes on.
  bool waitShown = false, refreshShown = false;
  sxtest::ModalGuard guard({main_});
  std::thread driver([&] {
    HWND wait = waitForDialog(kWaitCaption);
    waitShown = wait != nullptr;
    refreshShown = findDialog(kRefreshCaption) != nullptr;
    if (wait) PostMessageW(wait, WM_COMMAND, IDCANCEL, 0);
    guard.closeLeftovers();
  });
  PostMessageW(main_, WM_COMMAND, CMD_REFRESH, 0);
  pumpNoting(main_, 1500, nullptr);
  driver.join();
  EXPECT_TRUE(waitShown);
  EXPECT_FALSE(refreshShown);
  EXPECT_FALSE(sx::listBuildStopRequested);
  EXPECT_TRUE(sx::listBuildRunning);
  EXPECT_EQ(findDialog(kWaitCaption), nullptr);

  // The exit: the wait dialog first; "중단하기" asks the build to stop, and once it has ended the
  // dialog closes itself and the exit goes on.
  bool exitWaitShown = false, stopSeen = false, stillWaiting = false;
  std::thread stopper([&] {
    HWND wait = waitForDialog(kWaitCaption);
    exitWaitShown = wait != nullptr;
    if (!wait) {
      release = true;  // let the build end, so that the exit does not wait on it
      return;
    }
    PostMessageW(wait, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && !sx::listBuildStopRequested; ++i) Sleep(10);
    stopSeen = sx::listBuildStopRequested;
    Sleep(300);
    stillWaiting = IsWindow(wait) && IsWindow(main_);  // the build holds: nothing may go yet
    release = true;
  });
  const bool quit = mainWindow_.exitAndWait(10000);
  stopper.join();
  release = true;
  EXPECT_TRUE(exitWaitShown);
  EXPECT_TRUE(stopSeen);
  EXPECT_TRUE(stillWaiting);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_FALSE(sx::listBuildRunning);
  main_ = nullptr;
}

}  // namespace
