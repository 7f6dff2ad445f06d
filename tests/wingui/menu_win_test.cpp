// Context menus from the menu resources, driven from a second thread the way a user would: the
// menu opens at the cursor, Down selects its first item, Enter chooses it. Needs a display
// (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "core/command_ids.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/window_check_win.h"
#include "wingui/menu_win.h"
#include "ui/res/main_ids.h"
#include "wingui/menu_win.h"

namespace {

std::vector<int> commandsReceived;

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commandsReceived.push_back(LOWORD(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

// Waits for the open menu (class "#32768") and chooses its first item by keys; if the keys are
// not taken, the menu is ended so that the test thread never stays in it.
class MenuChooser {
 public:
  MenuChooser()
      : thread_([this] {
          for (int i = 0; i < 100 && !menuSeen_; ++i) {
            Sleep(30);
            HWND menu = FindWindowW(L"#32768", nullptr);
            if (!menu || !IsWindowVisible(menu)) continue;
            menuSeen_ = true;
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
          }
          for (int i = 0; i < 50; ++i) {
            Sleep(30);
            HWND menu = FindWindowW(L"#32768", nullptr);
            if (!menu || !IsWindowVisible(menu)) return;
          }
          EndMenu();
        }) {}
  ~MenuChooser() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool menuSeen() const { return menuSeen_; }

 private:
  std::atomic<bool> menuSeen_{false};
  std::thread thread_;
};

HWND makeOwner() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ownerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SxMenuOwner";
  RegisterClassW(&wc);
  SetCursorPos(150, 150);
  // Created last: the caller reads the system's error of a failure.
  return CreateWindowExW(0, L"SxMenuOwner", L"menu owner", WS_POPUP, 100, 100, 200, 100, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

const std::vector<int> kResultMenuIds = {CMD_OPEN_FILE,   CMD_TAG_VIEW,       CMD_EDIT_TAGS,   CMD_COPY_TARGETS,
                                         CMD_COPY_FOLDER, CMD_DOWNLOAD_FILES, CMD_SEND_TO_P2P, CMD_SELECT_ALL,
                                         CMD_HTML_LIST,   CMD_DELETE_FILES};

TEST(PopupMenu, ReturnsTheChosenCommandWithoutPostingIt) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  HWND owner = makeOwner();
  ASSERT_WINDOW(owner);
  commandsReceived.clear();
  MenuChooser chooser;
  const int command = sx::popupMenu(owner, IDM_RESULT_CONTEXT, true);
  chooser.join();
  EXPECT_TRUE(chooser.menuSeen());
  EXPECT_NE(std::find(kResultMenuIds.begin(), kResultMenuIds.end(), command), kResultMenuIds.end()) << command;
  EXPECT_EQ(command, CMD_OPEN_FILE);  // Down from no selection is the first item
  sxtest::pump(100);
  EXPECT_TRUE(commandsReceived.empty());
  DestroyWindow(owner);
}

TEST(PopupMenu, PostsTheChosenCommandToTheOwner) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  HWND owner = makeOwner();
  ASSERT_WINDOW(owner);
  commandsReceived.clear();
  MenuChooser chooser;
  EXPECT_EQ(sx::popupMenu(owner, IDM_TRAY, false), 0);
  chooser.join();
  EXPECT_TRUE(chooser.menuSeen());
  sxtest::pump(200);
  EXPECT_EQ(commandsReceived, std::vector<int>{CMD_DOWNLOAD_STATUS});  // the tray menu's first item
  DestroyWindow(owner);
}

TEST(PopupMenu, UnknownResourceOpensNothing) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(sx::popupMenu(owner, 999, true), 0);
  DestroyWindow(owner);
}

}  // namespace
