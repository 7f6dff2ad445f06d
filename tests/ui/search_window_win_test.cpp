// The search's parts of the real main window in this process: the column click that sorts the
// current list unless a search fills it, and the commands that open the search dialogs.
// Needs a display (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/settings.h"
#include "core/command_ids.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "wingui/listview_win.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "wingui/listview_win.h"

namespace {

void clickColumn(HWND main, HWND list, int column) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = IDC_RESULT_LIST;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = column;
  SendMessageW(main, WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&click));
}

std::string names(HWND list) {
  std::string out;
  for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i) out += sx::cellText(list, i, 2) + " ";
  return out;
}

// The window name of the first visible window owned by owner within 5 seconds, which is then
// cancelled.
std::string cancelOwnedDialog(HWND owner) {
  for (int i = 0; i < 100; ++i) {
    for (HWND w : sxtest::ownedWindows(owner)) {
      const std::string name = sxtest::windowText(GetDlgItem(w, IDC_WINDOW_NAME));
      PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
      return name;
    }
    Sleep(50);
  }
  return "(none)";
}

TEST(SearchWindow, ColumnClickSortsUnlessFillingAndCommandsOpenTheDialogs) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  sxtest::TempFolder folder("srchwin");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);

  HWND list = GetDlgItem(main, IDC_RESULT_LIST);
  ASSERT_NE(list, nullptr);
  for (const char* name : {"b.mp3", "c.mp3", "a.mp3"}) {
    const int row = sx::insertRow(list, -1, "[HDD] X", ListView_GetItemCount(list));
    sx::setCellText(list, row, 2, name);
  }
  // While a search fills the list, a click leaves it alone.
  sx::mainState().resultTabs.setFilling(sx::listKey(list));
  clickColumn(main, list, 2);
  EXPECT_EQ(names(list), "b.mp3 c.mp3 a.mp3 ");
  sx::mainState().resultTabs.setFilling(sx::ResultTabs::kNoList);
  clickColumn(main, list, 2);
  EXPECT_EQ(names(list), "a.mp3 b.mp3 c.mp3 ");

  for (int command : {CMD_SEARCH_METHOD, CMD_SEARCH_TARGETS}) {
    std::string seen;
    std::atomic<bool> done{false};
    std::thread driver([&] {
      seen = cancelOwnedDialog(main);
      done = true;
    });
    PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
    while (!done) sxtest::pump(50);
    driver.join();
    sxtest::pump(200);
    EXPECT_EQ(seen, command == CMD_SEARCH_METHOD ? "SetSearchMethod" : "SelectSrchItem");
  }

  EXPECT_TRUE(fixture.exitAndWait(10000));
}

}  // namespace
