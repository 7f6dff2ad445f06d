// The download status window and the power-off notice, opened by the real main window's
// commands in this process. Needs a display (xvfb-run -a).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/command_ids.h"
#include "core/settings.h"
#include "net/download_manager_win.h"
#include "net/download_settings.h"
#include "net/power_off.h"
#include "net/power_off_win.h"
#include "net/res/down_status_ids.h"
#include "tests/support/box_answers_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/standin_win.h"
#include "tests/support/temp_folder.h"
#include "ui/main_timers.h"
#include "wingui/listview_win.h"
#include "wingui/modeless_table.h"

namespace {

using sxtest::pumpUntil;
using ItemPtr = std::shared_ptr<sx::DownloadItem>;

using sxtest::BoxAnswers;

// A command of the status window that asks: the texts of the boxes it showed.
std::vector<std::string> commandWithAnswers(HWND window, int command, std::vector<int> answers) {
  BoxAnswers boxes(window, std::move(answers));
  PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
  pumpUntil([&] { return boxes.finished(); }, 12000);
  boxes.join();
  sxtest::pump(100);
  return boxes.texts;
}

// Items of their own target are never started by the scheduler: the rows stay as set here.
ItemPtr addItem(const std::string& url, int status, int speed, int progress, int timeLeft) {
  ItemPtr item = sx::downloadManager()->queue().add("127.0.0.1", url, "Z:\\nowhere\\x.mp3", true, true);
  item->running = false;
  item->status = status;
  item->speed = speed;
  item->progress = progress;
  item->timeLeft = timeLeft;
  item->total = 1000;
  return item;
}

std::vector<std::string> column(HWND list, int index) {
  std::vector<std::string> cells;
  for (int row = 0, rows = ListView_GetItemCount(list); row < rows; ++row) cells.push_back(sx::cellText(list, row, index));
  return cells;
}

void notify(HWND window, HWND list, UINT code, int columnOrKey) {
  if (code == LVN_KEYDOWN) {
    NMLVKEYDOWN key{};
    key.hdr = {list, IDC_DOWN_LIST, code};
    key.wVKey = static_cast<WORD>(columnOrKey);
    SendMessageW(window, WM_NOTIFY, IDC_DOWN_LIST, reinterpret_cast<LPARAM>(&key));
    return;
  }
  NMLISTVIEW click{};
  click.hdr = {list, IDC_DOWN_LIST, code};
  click.iItem = -1;
  click.iSubItem = columnOrKey;
  SendMessageW(window, WM_NOTIFY, IDC_DOWN_LIST, reinterpret_cast<LPARAM>(&click));
}

HWND statusWindow() { return FindWindowW(L"SonarixDownStatusWnd", nullptr); }

TEST(DownStatusWindow, ListsRefreshesSortsAndActsOnTheSelection) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  sxtest::TempFolder folder("downstatus");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(sx::downloadManager(), nullptr);
  const ItemPtr fast = addItem("http://127.0.0.1:1/가요/발라드/a.mp3", 3, 12500, 5000, 65);
  const ItemPtr failed = addItem("http://127.0.0.1:1/가요/b.mp3", 108, 9000, 100, 0);
  const ItemPtr done = addItem("http://127.0.0.1:1/c.mp3", 4, 0, 10000, 0);

  PostMessageW(main, WM_COMMAND, CMD_DOWNLOAD_STATUS, 0);
  ASSERT_TRUE(pumpUntil([] { return statusWindow() != nullptr; }, 5000));
  HWND window = statusWindow();
  EXPECT_EQ(sxtest::windowText(window), "받고 있는 상황");
  EXPECT_TRUE(sx::modelessTable().contains(window));
  PostMessageW(main, WM_COMMAND, CMD_DOWNLOAD_STATUS, 0);  // one at a time
  sxtest::pump(300);
  EXPECT_EQ(sx::modelessTable().contains(window), true);
  EXPECT_EQ(FindWindowExW(nullptr, window, L"SonarixDownStatusWnd", nullptr), nullptr);

  HWND list = GetDlgItem(window, IDC_DOWN_LIST);
  std::vector<std::string> headers;
  for (int i = 0; i < 8; ++i) {
    wchar_t text[64] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = 64;
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c))) break;
    headers.push_back(sx::fromWide(text));
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"서버", "파일명", "속도", "받은비율", "남은시간", "상태"}));
  ASSERT_EQ(ListView_GetItemCount(list), 3);
  std::vector<std::string> first;
  for (int c = 0; c < 6; ++c) first.push_back(sx::cellText(list, 0, c));
  EXPECT_EQ(first, (std::vector<std::string>{"127.0.0.1", "발라드/a.mp3", "125.0k", "50.00%", "1:05", "파일을 받고 있습니다"}));

  // Speed sorts as a number (as text "125.0k" would come before "90.0k"), the file names as text.
  notify(window, list, LVN_COLUMNCLICK, 2);
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"0.0k", "90.0k", "125.0k"}));
  notify(window, list, LVN_COLUMNCLICK, 1);
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"c.mp3", "가요/b.mp3", "발라드/a.mp3"}));

  // The refresh: an item that left the list loses its row, a new one is added, a changed one updated.
  done->cancelRequested = true;
  sx::downloadManager()->prune(false);
  const ItemPtr added = addItem("http://127.0.0.1:1/d.mp3", 0, 0, 0, 0);
  fast->status = 7;
  EXPECT_TRUE(pumpUntil([&] { return column(list, 1) == std::vector<std::string>{"가요/b.mp3", "발라드/a.mp3", "d.mp3"}; }, 3000))
      << ::testing::PrintToString(column(list, 1));
  EXPECT_EQ(column(list, 5), (std::vector<std::string>{"오류: 연결이 끊어졌습니다", "다운로드 일시중지", "다운로드 대기중"}));

  // Commands that need a selection say so; the player commands need the player.
  EXPECT_EQ(commandWithAnswers(window, IDC_RETRY_DOWN, {IDOK}), std::vector<std::string>{"재시도할 항목을 선택하세요"});
  EXPECT_EQ(commandWithAnswers(window, IDC_CANCEL_DOWN, {IDOK}), std::vector<std::string>{"삭제하고자 하는 항목을 선택하세요"});
  sx::selectRow(list, 0);
  EXPECT_EQ(commandWithAnswers(window, IDC_PLAY_DOWN, {IDOK}), std::vector<std::string>{"윈엠프(WinAmp)를 먼저 실행시키세요"});

  // The Delete key cancels the selection: "Cancel" keeps everything, "No" removes the item and
  // keeps its partial file.
  {
    BoxAnswers boxes(window, {IDCANCEL});
    notify(window, list, LVN_KEYDOWN, VK_DELETE);
    pumpUntil([&] { return boxes.finished(); }, 12000);
    boxes.join();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"받던 파일을 삭제할까요?"});
  }
  EXPECT_FALSE(failed->cancelRequested);
  sx::downloadManager()->deletePartialFiles = true;
  EXPECT_EQ(commandWithAnswers(window, IDC_CANCEL_DOWN, {IDNO}), std::vector<std::string>{"받던 파일을 삭제할까요?"});
  EXPECT_FALSE(sx::downloadManager()->deletePartialFiles);
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"발라드/a.mp3", "d.mp3"}));

  // "모두지움" asks, then stops every download.
  EXPECT_EQ(commandWithAnswers(window, IDC_DELETE_ALL, {IDYES}),
            std::vector<std::string>{"받고 있는 파일을 모두 중단합니다.\n받던 파일을 삭제할까요?"});
  EXPECT_TRUE(sx::downloadManager()->stopAll || sx::downloadManager()->queue().empty());
  EXPECT_TRUE(pumpUntil([&] { return ListView_GetItemCount(list) == 0; }, 4000));  // the timer's pass empties it

  // The check boxes: two stored settings, and the power-off option.
  SendDlgItemMessageW(window, IDC_DELETE_DONE, BM_CLICK, 0, 0);
  SendDlgItemMessageW(window, IDC_OPEN_FOLDER_OPTION, BM_CLICK, 0, 0);
  SendDlgItemMessageW(window, IDC_POWER_OFF_OPTION, BM_CLICK, 0, 0);
  EXPECT_EQ(settings.readInt("Config", "DeleteDownloadOk", 0), 1);
  EXPECT_EQ(settings.readInt("Config", "OpenDownFolder", 0), 1);
  EXPECT_EQ(sx::downloadSettings().deleteDownloadOk, 1);
  EXPECT_TRUE(sx::powerOff().option());
  for (int id : {IDC_DELETE_DONE, IDC_OPEN_FOLDER_OPTION, IDC_POWER_OFF_OPTION}) SendDlgItemMessageW(window, id, BM_CLICK, 0, 0);
  EXPECT_EQ(settings.readInt("Config", "DeleteDownloadOk", 1), 0);
  EXPECT_FALSE(sx::powerOff().option());

  // A larger window: the list grows both ways, the close button follows the corner, the buttons
  // on the left only go down. Closing keeps the place, the size and the column widths.
  auto rectOf = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, id), &r);
    return r;
  };
  RECT frame{};
  GetWindowRect(window, &frame);
  const RECT list0 = rectOf(IDC_DOWN_LIST), close0 = rectOf(IDCANCEL), all0 = rectOf(IDC_DELETE_ALL);
  MoveWindow(window, frame.left, frame.top, frame.right - frame.left + 100, frame.bottom - frame.top + 60, TRUE);
  sxtest::pump(200);
  const RECT list1 = rectOf(IDC_DOWN_LIST), close1 = rectOf(IDCANCEL), all1 = rectOf(IDC_DELETE_ALL);
  EXPECT_EQ(list1.right - list1.left, list0.right - list0.left + 100);
  EXPECT_EQ(list1.bottom - list1.top, list0.bottom - list0.top + 60);
  EXPECT_EQ(close1.left - close0.left, 100);
  EXPECT_EQ(close1.top - close0.top, 60);
  EXPECT_EQ(all1.left, all0.left);
  EXPECT_EQ(all1.top - all0.top, 60);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(sx::modelessTable().contains(window));
  char stored[128] = "";
  settings.readText("DlgPos", "DownStatusWnd1001", stored, sizeof stored);
  EXPECT_NE(std::string(stored), "");
  settings.readText("DlgPos", "DownStatusWnd", stored, sizeof stored);
  EXPECT_NE(std::string(stored).find(std::to_string(frame.right - frame.left + 100)), std::string::npos) << stored;
  EXPECT_TRUE(fixture.exitAndWait());
}

// "윈엠목록추가" and "윈엠에재생" hand the files to the running player; a file still being received
// goes as its working file only when the user says so.
TEST(DownStatusWindow, PlayerCommandsHandTheFilesToThePlayer) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  sxtest::StandIn player;
  ASSERT_TRUE(player.start({}));
  sxtest::TempFolder folder("downplay");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  const ItemPtr receiving = addItem("http://127.0.0.1:1/a.mp3", sx::kDownloadReceiving, 0, 10, 0);
  PostMessageW(main, WM_COMMAND, CMD_DOWNLOAD_STATUS, 0);
  ASSERT_TRUE(pumpUntil([] { return statusWindow() != nullptr; }, 5000));
  HWND window = statusWindow();
  sx::selectRow(GetDlgItem(window, IDC_DOWN_LIST), 0);

  const std::string question =
      "받고 있는 파일을 재생하면 다 받은 후에 원래 이름으로 변경을 못합니다\n[예] 지금 당장 재생\n[아니오] 다 받은 후에 재생";
  auto handed = [&](const std::string& path) {
    return "copydata 100 " + std::to_string(path.size() + 1) + " " + path;
  };
  EXPECT_EQ(commandWithAnswers(window, IDC_ENQUEUE_DOWN, {IDYES}), std::vector<std::string>{question});
  EXPECT_TRUE(player.waitForLine(handed("Z:\\nowhere\\x.mp3.mini")));
  // "다 받은 후에 재생": nothing goes now; the file goes under its own name once it is complete.
  EXPECT_EQ(commandWithAnswers(window, IDC_PLAY_DOWN, {IDNO}), std::vector<std::string>{question});
  auto has = [&](const std::string& line) {
    const std::vector<std::string> seen = player.lines();
    return std::find(seen.begin(), seen.end(), line) != seen.end();
  };
  EXPECT_FALSE(has(handed("Z:\\nowhere\\x.mp3")));
  receiving->status = sx::kDownloadComplete;
  EXPECT_TRUE(pumpUntil([&] { return has(handed("Z:\\nowhere\\x.mp3")) && has("command 40045"); }, 5000));
  sx::downloadManager()->queue().prune(true, false);
  EXPECT_TRUE(fixture.exitAndWait());
}

TEST(PowerOffNotice, CountsDownAndAsksForTheShutdownUnlessATransferRuns) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  sxtest::TempFolder folder("poweroff");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  int shutdowns = 0;
  sx::setShutdownAction([&] { ++shutdowns; });
  sx::PowerOff& power = sx::powerOff();
  auto housekeeping = [&] { SendMessageW(main, WM_TIMER, sx::kTimerHousekeeping, 0); };

  // The first pass opens the notice; a download that starts receiving disarms, and the notice goes.
  power.setOption(true);
  power.transferFinished();
  housekeeping();
  ASSERT_TRUE(pumpUntil([] { return sx::powerOffNotice() != nullptr; }, 3000));
  HWND notice = sx::powerOffNotice();
  EXPECT_EQ(sxtest::windowText(notice), "컴퓨터 전원을 끕니다");
  EXPECT_TRUE(sx::modelessTable().contains(notice));
  const ItemPtr busy = sx::downloadManager()->queue().add("127.0.0.1", "http://127.0.0.1:1/a.mp3", "Z:\\x", true, true);
  busy->running = false;
  busy->status = sx::kDownloadReceiving;
  housekeeping();
  EXPECT_FALSE(power.armed());
  EXPECT_TRUE(pumpUntil([] { return sx::powerOffNotice() == nullptr; }, 3000));
  busy->status = sx::kDownloadComplete;

  // "취소" keeps the computer on and turns the option off.
  power.transferFinished();
  housekeeping();
  ASSERT_TRUE(pumpUntil([] { return sx::powerOffNotice() != nullptr; }, 3000));
  PostMessageW(sx::powerOffNotice(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(pumpUntil([] { return sx::powerOffNotice() == nullptr; }, 3000));
  EXPECT_FALSE(power.option());
  EXPECT_FALSE(power.armed());

  // Left alone, the count runs out: the shutdown is asked for once.
  power.setOption(true);
  power.transferFinished();
  for (int pass = 0; pass < 15; ++pass) {
    housekeeping();
    if (pass == 1) {
      ASSERT_TRUE(pumpUntil([] { return sx::powerOffNotice() != nullptr; }, 3000));
      EXPECT_NE(sxtest::windowText(GetDlgItem(sx::powerOffNotice(), IDC_POWER_OFF_TEXT)).find("초 후에 컴퓨터 전원을 끕니다"),
                std::string::npos);
    }
  }
  EXPECT_EQ(shutdowns, 1);
  EXPECT_FALSE(power.armed());
  housekeeping();
  EXPECT_EQ(shutdowns, 1);
  EXPECT_TRUE(pumpUntil([] { return sx::powerOffNotice() == nullptr; }, 3000));

  sx::setShutdownAction({});
  power.setOption(false);
  EXPECT_TRUE(fixture.exitAndWait());
}

}  // namespace
