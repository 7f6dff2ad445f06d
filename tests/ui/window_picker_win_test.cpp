// The window picker on the real main window: the button held on its surface, the mouse over
// another top-level window, the release picks it. Needs a display (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/command_ids.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/shell_state.h"

namespace {

LPARAM clientPoint(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
}

// The mouse at a screen point while the button is held: the cursor goes there and the main
// window, which has the capture, hears of it in its client coordinates.
void moveTo(HWND main, POINT screen) {
  SetCursorPos(screen.x, screen.y);
  SendMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, clientPoint(main, screen));
}

void press(HWND main, POINT screen) { SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(main, screen)); }

// A spot of the dialog's own surface, between its controls.
bool surfacePoint(HWND main, POINT* found) {
  RECT client{};
  GetClientRect(main, &client);
  for (int y = 0; y < client.bottom; y += 3)
    for (int x = 0; x < client.right; x += 3) {
      POINT at{x, y};
      ClientToScreen(main, &at);
      if (WindowFromPoint(at) == main) {
        *found = at;
        return true;
      }
    }
  return false;
}

void release(HWND main, POINT screen) { SendMessageW(main, WM_LBUTTONUP, 0, clientPoint(main, screen)); }

TEST(WindowPicker, PicksTheInnermostOtherWindowAndNeverTheMainWindowsOwn) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";

  sxtest::TempFolder folder("picker");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HINSTANCE instance = GetModuleHandleW(nullptr);

  // Another program's window stands in as a top-level window with a child, kept on top and in
  // the screen's lower right corner.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"SxPickerTarget";
  RegisterClassW(&wc);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  HWND target = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"SxPickerTarget", L"chat", WS_POPUP | WS_VISIBLE,
                                cx - 160, cy - 100, 150, 90, nullptr, nullptr, instance, nullptr);
  ASSERT_WINDOW(target);
  HWND inner = CreateWindowExW(0, L"SxPickerTarget", L"", WS_CHILD | WS_VISIBLE, 0, 0, 60, 90, target, nullptr,
                               instance, nullptr);
  ASSERT_WINDOW(inner);
  sxtest::pump(300);

  const POINT onTarget{cx - 160 + 110, cy - 100 + 45};
  const POINT onInner{cx - 160 + 30, cy - 100 + 45};
  RECT listRect{};
  GetWindowRect(GetDlgItem(main, IDC_RESULT_LIST), &listRect);
  const POINT onOwnChild{listRect.left + 5, listRect.top + 5};
  POINT onSurface{};
  ASSERT_TRUE(surfacePoint(main, &onSurface));
  ASSERT_EQ(WindowFromPoint(onTarget), target);
  ASSERT_EQ(WindowFromPoint(onInner), inner);
  HWND ownChild = WindowFromPoint(onOwnChild);
  ASSERT_TRUE(IsChild(main, ownChild)) << "the result list is covered";

  sx::MainState& state = sx::mainState();
  state.chatWindow = nullptr;

  // Over the child, then over the window itself: the last one marked is picked, the capture ends.
  press(main, onSurface);
  EXPECT_EQ(GetCapture(), main);
  moveTo(main, onInner);
  moveTo(main, onTarget);
  release(main, onTarget);
  EXPECT_EQ(state.chatWindow.load(), target);
  EXPECT_EQ(GetCapture(), nullptr);

  // The innermost window is the one picked.
  state.chatWindow = nullptr;
  press(main, onSurface);
  moveTo(main, onInner);
  release(main, onInner);
  EXPECT_EQ(state.chatWindow.load(), inner);
  EXPECT_EQ(GetCapture(), nullptr);

  // Moving on over the main window's own child or its surface unmarks: nothing is picked.
  for (POINT own : {onOwnChild, onSurface}) {
    state.chatWindow = nullptr;
    press(main, onSurface);
    moveTo(main, onTarget);
    moveTo(main, own);
    release(main, own);
    EXPECT_EQ(state.chatWindow.load(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }

  // Losing the capture ends the pick: the release that follows picks nothing.
  press(main, onSurface);
  moveTo(main, onTarget);
  ReleaseCapture();
  release(main, onTarget);
  EXPECT_EQ(state.chatWindow.load(), nullptr);

  // Without a press the mouse marks nothing.
  moveTo(main, onTarget);
  release(main, onTarget);
  EXPECT_EQ(state.chatWindow.load(), nullptr);

  DestroyWindow(target);
  EXPECT_TRUE(fixture.exitAndWait());
  sx::shellFlags().exitCommitted = false;
  sx::shellFlags().refuseConnections = false;
}

}  // namespace
