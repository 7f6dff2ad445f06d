// The system message box: the owner's title as caption (cut at a character boundary), the
// exclamation icon unless the style names another, the answer of the button pressed. A second
// thread finds the box and presses the button. Needs a display (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/wintext_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/window_check_win.h"
#include "wingui/message_box_win.h"

namespace {

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The box's icon control, whatever its identifier.
HICON iconOf(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      return reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  }
  return nullptr;
}

HWND boxOwnedBy(HWND owner) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
    if (GetWindow(w, GW_OWNER) == owner) return w;
  return nullptr;
}

struct Seen {
  bool found = false;
  std::string caption;
  HICON icon = nullptr;
};

TEST(SystemMessageBox, CaptionFromTheOwnerIconByDefaultAndTheButtonsAnswer) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  struct Case {
    std::string title;
    std::string caption;  // what the box shows
    unsigned style;
    const wchar_t* icon;
    int press;
  };
  const Case cases[] = {
      {"찾기", "찾기", MB_OK, IDI_EXCLAMATION, IDOK},
      // 100 bytes of two-byte characters: 79 would split one, so 78.
      {repeat("가", 50), repeat("가", 39), MB_OKCANCEL, IDI_EXCLAMATION, IDCANCEL},
      // One single-byte character first: the 79th byte ends a character.
      {"A" + repeat("가", 50), "A" + repeat("가", 39), MB_YESNO, IDI_EXCLAMATION, IDNO},
      {"정지", "정지", MB_OK | MB_ICONSTOP, IDI_HAND, IDOK},
      {"질문", "질문", MB_YESNO | MB_ICONQUESTION, IDI_QUESTION, IDYES},
      {"알림", "알림", MB_OK | MB_ICONINFORMATION, IDI_ASTERISK, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    HWND owner = CreateWindowExW(0, L"STATIC", sx::toWide(c.title).c_str(), WS_POPUP, 50, 50, 100, 50,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_WINDOW(owner);
    Seen seen;
    sxtest::ModalGuard guard({owner});
    std::thread driver([&] {
      for (int i = 0; i < 100; ++i) {
        Sleep(30);
        HWND box = boxOwnedBy(owner);
        if (!box || !IsWindowVisible(box)) continue;
        seen.found = true;
        seen.caption = sxtest::windowText(box);
        seen.icon = iconOf(box);
        if (HWND button = GetDlgItem(box, c.press))
          PostMessageW(button, BM_CLICK, 0, 0);
        else
          PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      guard.closeLeftovers();  // a box not found where expected is still a box to end
    });
    const int answer = sx::messageBox(owner, "확인하세요", c.style);
    driver.join();
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, c.icon));
    EXPECT_EQ(answer, c.press);
    DestroyWindow(owner);
  }
}

}  // namespace
