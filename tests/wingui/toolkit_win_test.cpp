// The dialog toolkit on real windows (under Wine with a display: xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/main_window_fixture_win.h"
#include "tests/support/window_check_win.h"
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/wintext_win.h"
#include "tests/support/dialog_builder_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/temp_folder.h"
#include "ui/res/main_ids.h"
#include "wingui/bitmap_win.h"
#include "wingui/combo_history_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/help_window_win.h"
#include "wingui/input_text_win.h"
#include "wingui/listview_win.h"
#include "wingui/message_box_win.h"
#include "wingui/splitter_win.h"
#include "wingui/subclass_win.h"
#include "wingui/toolkit_settings.h"

namespace {

using sxtest::DialogBuilder;

// An empty DISPLAY counts as none. SetUp asks this too and then leaves owner_ and store_ null.
bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}
// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function the
// test itself would go on. It has to come before any use of owner_ or store_, which are null
// without a display.
#define REQUIRE_DISPLAY() \
  if (!haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a"

// Class atoms of the dialog template format, which name the system's control classes without a
// string. The 0x85 used for the list test further down is the combo box.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// Reads at most 511 characters, so a text searched for must stand near the start of a long
// control. Called from the driving thread it has to be answered by the window's own thread, which
// works because the modal dialog keeps handling messages there.
std::wstring textOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// The result is in screen coordinates and stays all zero if the window is gone.
RECT windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Positions go to a settings file of the test's own; an owner window with a title of its own
// gives the boxes their caption and tells the driving thread which windows are ours.
class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) return;
    store_ = std::make_unique<sx::Settings>(folder_.file("toolkit.ini"));
    sx::setToolkitSettings(store_.get());
    // Registers the rich edit window classes; without them a dialog whose template names
    // RichEdit20W cannot be created. The module handle is dropped on purpose of use: the library
    // has to stay loaded for all the tests.
    LoadLibraryExW(L"riched20.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    owner_ = CreateWindowExW(0, L"STATIC", sx::toWide(kOwnerTitle).c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    // The toolkit was given a plain pointer, so it must let go of the settings before store_ is
    // destroyed with the fixture.
    sx::setToolkitSettings(nullptr);
  }

  // Runs check on a second thread while the test thread sits in a modal dialog, and makes sure
  // no dialog stays open when the check fails.
  void drive(const std::function<void()>& check) {
    // The guard must exist before the thread starts, since the thread uses it as soon as check
    // returns.
    guard_ = std::make_unique<sxtest::ModalGuard>(std::vector<HWND>{owner_});
    // check is copied into the thread, because drive returns while it still runs. What check
    // captures by reference is not copied: those locals must outlive the thread, so a test calls
    // finish before it reads them or returns.
    driver_ = std::thread([this, check] {
      check();
      guard_->closeLeftovers();
    });
  }
  void finish() {
    // Join first: the thread still uses the guard, and what check wrote may be read only once the
    // thread has ended.
    if (driver_.joinable()) driver_.join();
    guard_.reset();
  }

  static std::vector<HWND> ownedWindows(HWND owner) { return sxtest::ownedWindows(owner); }
  // The first visible window owned by owner, waiting up to 10 seconds.
  static HWND waitForOwned(HWND owner) {
    for (int i = 0; i < 200; ++i) {
      std::vector<HWND> found = ownedWindows(owner);
      if (!found.empty()) return found[0];
      Sleep(50);
    }
    // On null the checks return early, and drive then closes what is left open, so the test thread
    // gets out of its modal call.
    return nullptr;
  }

  static constexpr const char* kOwnerTitle = "툴킷 시험 창";
  // Declared before store_, so that the settings object is destroyed before the folder its file
  // lies in.
  sxtest::TempFolder folder_{"toolkit"};
  std::unique_ptr<sx::Settings> store_;
  HWND owner_ = nullptr;
  std::thread driver_;
  std::unique_ptr<sxtest::ModalGuard> guard_;
};

// A resizable dialog with a main control, a button right below it and the name control.
INT_PTR CALLBACK resizableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook sees each message before the procedure does its own work. Its result is not used
  // here; the procedure answers the messages itself.
  sx::dialogHook(dialog, message, wParam, true);
  if (message == WM_GETMINMAXINFO) {
    // In dialog units. The test converts the same 120 x 80 to pixels for its last check, so the
    // two must be changed together.
    sx::setMinimumSize(reinterpret_cast<MINMAXINFO*>(lParam), 120, 80);
    return TRUE;
  }
  if (message == WM_SIZE) {
    int dx = 0, dy = 0;
    if (sx::clientSizeChange(dialog, wParam, lParam, &dx, &dy)) {
      // The point one pixel inside control 100 picks it as the part that grows. It is read afresh
      // on each change, because the dialog may have moved. The OK button, further right and down,
      // is shifted instead.
      RECT main = windowRect(GetDlgItem(dialog, 100));
      sx::applyResize(dialog, main.left + 1, main.top + 1, dx, dy);
    }
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

TEST_F(Toolkit, ResizableDialogOpensCentredThenWhereItWasLeft) {
  REQUIRE_DISPLAY();
  // The static control without size or WS_VISIBLE is there for its text: it names the entry under
  // which the dialog's place is stored, DlgPos / ToolkitTest.
  DialogBuilder templ(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 200, 120, "시험 대화상자");
  templ.add(kStatic, IDC_WINDOW_NAME, SS_LEFT, 0, 0, 0, 0, "ToolkitTest")
      .add(kEdit, 100, WS_VISIBLE | WS_BORDER | ES_MULTILINE, 7, 7, 186, 84)
      .add(kButton, IDOK, WS_VISIBLE | BS_PUSHBUTTON, 143, 98, 50, 14, "확인");
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);

  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_, resizableProc, 0);
  ASSERT_WINDOW(dialog);
  const RECT first = windowRect(dialog);
  const int width = first.right - first.left, height = first.bottom - first.top;
  EXPECT_EQ(first.left, (screenWidth - width) / 2);
  EXPECT_EQ(first.top, (screenHeight - height) / 2);
  // The size grip sits in the client area's bottom-right corner, 8 x 8 dialog units.
  HWND grip = GetDlgItem(dialog, IDC_SIZE_GRIP);
  // The template holds no grip, so finding one shows that it was added while the dialog opened.
  ASSERT_NE(grip, nullptr);
  wchar_t gripClass[32] = {};
  GetClassNameW(grip, gripClass, 32);
  EXPECT_EQ(_wcsicmp(gripClass, L"scrollbar"), 0);
  EXPECT_TRUE(GetWindowLongW(grip, GWL_STYLE) & SBS_SIZEBOX);
  RECT units{0, 0, 8, 8}, client{}, gripRect = windowRect(grip);
  MapDialogRect(dialog, &units);
  GetClientRect(dialog, &client);
  // Converts the rectangle as two points, from screen to client coordinates, to compare it with
  // the client area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&gripRect), 2);
  EXPECT_EQ(gripRect.right, client.right);
  EXPECT_EQ(gripRect.bottom, client.bottom);
  EXPECT_EQ(gripRect.right - gripRect.left, units.right);

  // Moved and enlarged: the children follow the layout rule, the place is saved at once.
  const RECT mainBefore = windowRect(GetDlgItem(dialog, 100)), okBefore = windowRect(GetDlgItem(dialog, IDOK));
  const int left = 10, top = 20, newWidth = width + 60, newHeight = height + 40;
  SetWindowPos(dialog, nullptr, left, top, newWidth, newHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT mainAfter = windowRect(GetDlgItem(dialog, 100)), okAfter = windowRect(GetDlgItem(dialog, IDOK));
  EXPECT_EQ(mainAfter.right - mainAfter.left, mainBefore.right - mainBefore.left + 60);
  EXPECT_EQ(mainAfter.bottom - mainAfter.top, mainBefore.bottom - mainBefore.top + 40);
  EXPECT_EQ(okAfter.right - okAfter.left, okBefore.right - okBefore.left);
  // The dialog moved as well, so both sides are measured from its own corner: the button keeps its
  // size and goes 60 right and 40 down, exactly the growth.
  EXPECT_EQ(okAfter.left - left, okBefore.left - first.left + 60);
  EXPECT_EQ(okAfter.top - top, okBefore.top - first.top + 40);
  GetClientRect(dialog, &client);
  gripRect = windowRect(grip);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&gripRect), 2);
  EXPECT_EQ(gripRect.right, client.right);
  EXPECT_EQ(gripRect.bottom, client.bottom);
  DestroyWindow(dialog);

  const std::string expected = std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(newWidth) +
                               " " + std::to_string(newHeight);
  // Stored as left, top, width and height. Read after the window is destroyed, so closing must not
  // have spoilt the entry either.
  EXPECT_EQ(store_->value("DlgPos", "ToolkitTest").value_or("(none)"), expected);

  dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_, resizableProc, 0);
  ASSERT_WINDOW(dialog);
  const RECT again = windowRect(dialog);
  EXPECT_EQ(again.left, left);
  EXPECT_EQ(again.top, top);
  EXPECT_EQ(again.right - again.left, newWidth);
  EXPECT_EQ(again.bottom - again.top, newHeight);
  DestroyWindow(dialog);

  // A place that hangs over the screen's edge (another screen size) comes back whole on the
  // screen, and a size below the minimum comes back at the minimum.
  RECT minimum{0, 0, 120, 80};
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With a base of 8 x 16, 120 x 80 units make 240 x 160 pixels.
  const LONG base = GetDialogBaseUnits();
  minimum.right = 120 * LOWORD(base) / 4;
  minimum.bottom = 80 * HIWORD(base) / 8;
  // At 20 x 20 this place would fit on the screen; it is the raise to the minimum that pushes it
  // over the edge. With 240 x 160 it would reach 190 pixels too far right and 60 too far down. The
  // size must therefore be corrected before the position, and the dialog then ends flush with both
  // edges.
  store_->writeInts("DlgPos", "ToolkitTest", screenWidth - 50, screenHeight - 100, 20, 20);
  dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_, resizableProc, 0);
  ASSERT_WINDOW(dialog);
  const RECT kept = windowRect(dialog);
  EXPECT_EQ(kept.right - kept.left, minimum.right);
  EXPECT_EQ(kept.bottom - kept.top, minimum.bottom);
  EXPECT_EQ(kept.right, screenWidth);
  EXPECT_EQ(kept.bottom, screenHeight);
  DestroyWindow(dialog);
}

// What the driving thread notes of a button while the box is open; by the time the test compares,
// the windows are gone.
struct ButtonSeen {
  std::wstring text;
  int id;
  int left;
  bool isDefault;
};

TEST_F(Toolkit, RichMessageBoxShowsFourButtonsInOrder) {
  REQUIRE_DISPLAY();
  std::vector<ButtonSeen> buttons;
  std::wstring caption, shownText;
  drive([&] {
    HWND box = waitForOwned(owner_);
    if (!box) return;
    caption = textOf(box);
    shownText = textOf(GetDlgItem(box, IDC_MESSAGE_TEXT));
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cls[32] = {};
      GetClassNameW(child, cls, 32);
      if (_wcsicmp(cls, L"button") != 0) continue;
      const RECT r = windowRect(child);
      // The low four bits of a button's style are one number, its type, so they are masked and
      // compared as a whole instead of tested as a flag.
      buttons.push_back({textOf(child), GetDlgCtrlID(child), static_cast<int>(r.left),
                         (GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON});
    }
    // Posted, so that the driving thread does not wait on a box that is about to close.
    PostMessageW(box, WM_COMMAND, sx::kAnswerYesToAll, 0);
  });
  const int answer =
      sx::richMessageBox(owner_, "{\\rtf1\\ansi 덮어쓸까요?\\par 파일: 곡.mp3}", MB_YESNOCANCEL | 0x20000 | MB_DEFBUTTON2);
  finish();

  EXPECT_EQ(answer, sx::kAnswerYesToAll);
  EXPECT_EQ(sx::fromWide(caption), kOwnerTitle);
  EXPECT_NE(shownText.find(sx::toWide("덮어쓸까요?")), std::wstring::npos);
  EXPECT_EQ(shownText.find(L"rtf1"), std::wstring::npos);
  ASSERT_EQ(buttons.size(), 4u);
  // The walk above follows the windows' stacking order, which need not be the order on screen, so
  // the buttons are sorted by their left edge.
  std::sort(buttons.begin(), buttons.end(), [](const ButtonSeen& a, const ButtonSeen& b) { return a.left < b.left; });
  const char* texts[] = {"예(&Y)", "모두 예(&A)", "아니오(&N)", "취소"};
  const int ids[] = {6, 106, 7, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sx::fromWide(buttons[i].text), texts[i]) << i;
    EXPECT_EQ(buttons[i].id, ids[i]) << i;
    // MB_DEFBUTTON2 means position 1, counted with the added button included, so the default is
    // "yes to all" and not "no".
    EXPECT_EQ(buttons[i].isDefault, i == 1) << i;
  }
}

TEST_F(Toolkit, InputTextRefusesColonAndStaysOpen) {
  REQUIRE_DISPLAY();
  std::wstring refusal, prompt, caption, kept;
  bool openAfterRefusal = false;
  drive([&] {
    HWND dialog = waitForOwned(owner_);
    if (!dialog) return;
    caption = textOf(dialog);
    prompt = textOf(GetDlgItem(dialog, IDC_DIALOG_TEXT));
    HWND field = GetDlgItem(dialog, IDC_INPUT_FIELD);
    // Sent and not posted: the text is a temporary that lives until the end of this statement, so
    // the field must have taken it by then.
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sx::toWide(" 제목:부제 ").c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The refusal is a message box owned by the input dialog.
    HWND box = waitForOwned(dialog);
    if (!box) return;
    // The system's message box gives its text control the identifier 0xFFFF, which tells it from
    // the icon and the buttons.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (GetDlgCtrlID(child) == 0xFFFF) refusal = textOf(child);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Waits up to 5 seconds for the box to go. The further 100 ms give the input dialog time to
    // act, so that a dialog closing wrongly after the refusal would be noticed.
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(50);
    Sleep(100);
    openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
    kept = textOf(field);
    // Letters are upper-cased; the trail byte of 똠 (8C 63, "c") is not.
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sx::toWide("똠abc").c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
  });
  // The starting text differs from the expected answer, so a buffer left untouched cannot pass the
  // last comparison.
  char buffer[80] = "처음 제목";
  const int result = sx::inputText(owner_, "곡의 제목을 입력하세요", buffer, sizeof buffer,
                                   sx::kRuleUpperCase | sx::kRuleNoBlanks | sx::kRuleNoQuote | sx::kRuleFileName);
  finish();

  EXPECT_EQ(sx::fromWide(caption), kOwnerTitle);
  EXPECT_EQ(sx::fromWide(prompt), "곡의 제목을 입력하세요");
  EXPECT_EQ(sx::fromWide(refusal), sx::kMessageFileNameChars);
  EXPECT_TRUE(openAfterRefusal);
  // The refused text is still there as typed, outer blanks included, so the user can correct it.
  EXPECT_EQ(sx::fromWide(kept), " 제목:부제 ");
  EXPECT_EQ(result, 1);
  // Upper-casing byte by byte would have turned 8C 63 into 8C 43 and with it the first character
  // into another one.
  EXPECT_STREQ(buffer, "똠ABC");
}

TEST_F(Toolkit, RichTextLoadsAsItsKindWithoutObjects) {
  REQUIRE_DISPLAY();
  DialogBuilder templ(WS_POPUP | WS_CAPTION, 200, 100, "rich");
  templ.add(L"RichEdit20W", 100, WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100);
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_,
                                           [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
  ASSERT_WINDOW(dialog);
  // Reads the text back from the control, so the checks see what a user would see and not what was
  // passed in.
  auto shown = [&](std::string_view text, sx::RichTextKind kind) {
    EXPECT_TRUE(sx::loadRichText(dialog, 100, text, kind));
    return sx::fromWide(textOf(GetDlgItem(dialog, 100)));
  };
  // Plain text stays plain even when it looks like RTF.
  EXPECT_EQ(shown("{\\rtf1 그대로 보임}", sx::RichTextKind::Plain), "{\\rtf1 그대로 보임}");
  // RTF without a code page is read as our text; an embedded object shows nothing, not even the
  // fallback text it carries.
  const std::string rtf = shown(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 한글 {\\object\\objemb{\\*\\objdata 0102}{\\result 대신}} 끝}",
      sx::RichTextKind::Rtf);
  // The \result group is what a reader shows in place of an object it cannot handle. Its absence,
  // with the text on both sides present, shows that the object group was dropped whole and nothing
  // around it.
  EXPECT_NE(rtf.find("한글"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("끝"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("대신"), std::string::npos) << rtf;
  const std::string html =
      shown("<html><body><p>안녕 <font face=\"Arial\">하세요</font></p></body></html>", sx::RichTextKind::Html);
  EXPECT_NE(html.find("안녕"), std::string::npos) << html;
  EXPECT_NE(html.find("하세요"), std::string::npos) << html;
  EXPECT_EQ(html.find('<'), std::string::npos) << html;
  DestroyWindow(dialog);
}

// Two stacked controls with a splitter between them (minimums 30 pixels each).
int gSplitChange = 0;
INT_PTR CALLBACK splitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  int change = 0;
  // Asked on every message. When it takes one, change holds how far the split moved in pixels,
  // with down as positive.
  if (sx::splitRows(dialog, message, wParam, lParam, 100, 101, 30, 30, false, &change)) {
    gSplitChange = change;
    return TRUE;
  }
  // While the dialog opens, splitRows puts back the stored sizes and reports the shift through
  // change, but leaves the message to the procedure, so the value is picked up here.
  if (message == WM_INITDIALOG) gSplitChange = change;
  return message == WM_INITDIALOG;
}

// Handles what is queued and returns at once when nothing is left, where a GetMessage loop would
// block.
void pumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Mouse messages carry client coordinates, so the controls' places are taken in the same system.
RECT clientRectOf(HWND dialog, int id) {
  RECT r = windowRect(GetDlgItem(dialog, id));
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(Toolkit, SplitterDragsWithinMinimumsAndComesBack) {
  REQUIRE_DISPLAY();
  DialogBuilder templ(WS_POPUP | WS_CAPTION, 200, 130, "split");
  templ.add(kStatic, IDC_WINDOW_NAME, SS_LEFT, 0, 0, 0, 0, "SplitTest")
      .add(kEdit, 100, WS_VISIBLE | WS_BORDER | ES_MULTILINE, 7, 7, 186, 50)
      .add(kEdit, 101, WS_VISIBLE | WS_BORDER | ES_MULTILINE, 7, 62, 186, 50);
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_, splitProc, 0);
  ASSERT_WINDOW(dialog);
  const RECT upper = clientRectOf(dialog, 100), lower = clientRectOf(dialog, 101);
  const int upperHeight = upper.bottom - upper.top, lowerHeight = lower.bottom - lower.top;
  // The middle of the gap between the two controls, which is where a drag has to start.
  const int gripY = (upper.bottom + lower.top) / 2, x = (upper.left + upper.right) / 2;
  // Plays press, move and release by sending them, so each is handled before the next. The change
  // is reset first: a drag that does not start leaves it at 0.
  auto drag = [&](int from, int to) {
    gSplitChange = 0;
    SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, from));
    SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, to));
    SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, to));
    pumpPending();  // the splitter saves on the message it posted
  };

  drag(gripY, gripY + 20);
  EXPECT_EQ(gSplitChange, 20);
  RECT a = clientRectOf(dialog, 100), b = clientRectOf(dialog, 101);
  EXPECT_EQ(a.bottom - a.top, upperHeight + 20);
  EXPECT_EQ(b.top, lower.top + 20);
  EXPECT_EQ(b.bottom, lower.bottom);
  // The entry's name is the window name followed by both control identifiers, and its value the
  // two heights. What one control gains the other loses, so the sum stays the same.
  EXPECT_EQ(store_->value("DlgPos", "SplitTest100_101").value_or(""),
            std::to_string(upperHeight + 20) + " " + std::to_string(lowerHeight - 20));

  // Far down: the lower control keeps its minimum. Outside the grip nothing starts.
  drag(gripY + 20, gripY + 1000);
  b = clientRectOf(dialog, 101);
  EXPECT_EQ(b.bottom - b.top, 30);
  // The press lands inside the upper control and not in the gap.
  drag(upper.top + 5, upper.top + 50);
  EXPECT_EQ(gSplitChange, 0);
  b = clientRectOf(dialog, 101);
  EXPECT_EQ(b.bottom - b.top, 30);
  DestroyWindow(dialog);

  // Reopened: the stored sizes come back.
  dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_, splitProc, 0);
  ASSERT_WINDOW(dialog);
  a = clientRectOf(dialog, 100);
  b = clientRectOf(dialog, 101);
  EXPECT_EQ(b.bottom - b.top, 30);
  // The upper control takes all that the lower one gave up. With heights of 80 and 80 in the
  // template, the dialog reopens with 130 and 30 and reports a change of 50.
  EXPECT_EQ(a.bottom - a.top, upperHeight + lowerHeight - 30);
  EXPECT_EQ(gSplitChange, lowerHeight - 30);
  DestroyWindow(dialog);

  // A value from a larger window cannot squeeze the lower control below its minimum.
  store_->writeText("DlgPos", "SplitTest100_101", "900 10");
  dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_, splitProc, 0);
  ASSERT_WINDOW(dialog);
  b = clientRectOf(dialog, 101);
  EXPECT_EQ(b.bottom - b.top, 30);
  DestroyWindow(dialog);
}

TEST_F(Toolkit, ListViewAndComboHistoryHelpers) {
  REQUIRE_DISPLAY();
  // The list view class must be registered before the dialog is created, or its creation fails.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  DialogBuilder templ(WS_POPUP | WS_CAPTION, 200, 130, "list");
  templ.add(kStatic, IDC_WINDOW_NAME, SS_LEFT, 0, 0, 0, 0, "ListTest")
      .add(WC_LISTVIEWW, 104, WS_VISIBLE | WS_BORDER | LVS_REPORT, 7, 7, 186, 80)
      .add(0x85, 105, WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, 7, 92, 186, 60);
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), templ.get(), owner_,
                                           [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
  ASSERT_WINDOW(dialog);
  HWND list = GetDlgItem(dialog, 104);

  // Saved widths override the template's; a missing second number keeps its default.
  store_->writeText("DlgPos", "ListTest104", "123");
  const int widths[] = {60, 40}, alignments[] = {LVCFMT_LEFT, LVCFMT_RIGHT};
  // The titles form one list: each ends in a zero byte, and the literal's own terminator closes
  // it, so two columns are added.
  ASSERT_EQ(sx::addListColumns(dialog, 104, "곡명\0크기\0", widths, alignments), 2);
  // The widths passed in are dialog units, while the saved ones are pixels. So the 40 is converted
  // before comparing and the 123 is compared as it stands.
  RECT units{0, 0, 40, 0};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 123);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), units.right);
  EXPECT_TRUE(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);

  for (int i = 0; i < 5; ++i) {
    // Row -1 appends, and the result is the new row's index.
    ASSERT_EQ(sx::insertRow(list, -1, "곡" + std::to_string(i)), i);
    sx::setCellText(list, i, 1, std::to_string(i * 100) + "KB");
  }
  EXPECT_EQ(sx::insertRow(list, 0, "맨앞"), 0);
  EXPECT_EQ(sx::cellText(list, 0, 0), "맨앞");
  // The row put in at 0 moved the others down by one, so row 3 is now 곡2 with its 200KB.
  EXPECT_EQ(sx::cellText(list, 3, 1), "200KB");
  char small[4];  // "맨앞" does not fit: cut before the second character
  // Four bytes leave three for text: two hold the first character, and the one left cannot hold
  // the second. The result counts bytes without the terminator.
  EXPECT_EQ(sx::getCellText(list, 0, 0, small, sizeof small), 2u);
  EXPECT_STREQ(small, "맨");

  // Rows 2 and 3 (곡1, 곡2) deleted: the row that followed them (곡3) is selected.
  sx::selectRow(list, 2);
  // The false keeps row 2 selected; the selection grows to both rows.
  sx::selectRow(list, 3, false);
  EXPECT_EQ(sx::selectedRows(list), (std::vector<int>{2, 3}));
  // Of six rows four remain, and 곡3 moves up from row 4 to row 2, where the selection is expected.
  EXPECT_EQ(sx::deleteSelectedRows(list), 2);
  EXPECT_EQ(sx::selectedRows(list), (std::vector<int>{2}));
  EXPECT_EQ(sx::cellText(list, 2, 0), "곡3");
  sx::selectAllRows(list);
  EXPECT_EQ(sx::selectedRows(list).size(), 4u);

  SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 77);
  EXPECT_TRUE(sx::saveListColumns(dialog, 104));
  EXPECT_EQ(store_->value("DlgPos", "ListTest104").value_or(""), "123 77");
  // The result tells whether something was written, not whether the widths are stored.
  EXPECT_FALSE(sx::saveListColumns(dialog, 104));  // unchanged: not written again

  // History: remembering an entry that differs only in case moves it to the top.
  HWND combo = GetDlgItem(dialog, 105);
  store_->writeList("FindStrHistory", {"첫째", "Beatles", "셋째"}, true);
  sx::loadComboHistory(combo, "FindStrHistory");
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(sx::rememberComboHistory(combo, "beatles", 3), 0);
  // Given an empty string, the next call takes the combo box's own text. The list is then 새 곡,
  // beatles, 첫째, 셋째, and the limit of 3 drops the last.
  SetWindowTextW(combo, sx::toWide("새 곡").c_str());
  EXPECT_EQ(sx::rememberComboHistory(combo, "", 3), 0);
  EXPECT_TRUE(sx::saveComboHistory(combo, "FindStrHistory"));
  EXPECT_EQ(store_->readList("FindStrHistory", true), (std::vector<std::string>{"새 곡", "beatles", "첫째"}));
  DestroyWindow(dialog);
}

TEST_F(Toolkit, StartHelpWindowShowsNotesTakesASlotAndBindsItsCheckBox) {
  REQUIRE_DISPLAY();
  std::vector<HWND> slots;
  bool full = false;
  // The slot table is a pair of callbacks: the first takes a window or refuses it, the second
  // gives its slot back. The vector shows the test which windows hold a slot at any moment.
  sx::ModelessSlots table{[&](HWND w) {
                            if (full) return false;
                            slots.push_back(w);
                            return true;
                          },
                          [&](HWND w) { slots.erase(std::remove(slots.begin(), slots.end(), w), slots.end()); }};

  // Starting from 0, the box must open unchecked and one click must store 1. The default of -1 in
  // the later read would give away a missing entry.
  store_->writeInts("Config", "ViewStartLogHelp", 0);
  HWND help = sx::openStartHelpWindow(owner_, table);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(slots, (std::vector<HWND>{help}));
  EXPECT_EQ(sx::openStartHelpWindow(owner_, table), help);  // one window: brought to the front
  EXPECT_EQ(slots.size(), 1u);
  EXPECT_EQ(IsDlgButtonChecked(help, IDC_SHOW_START_HELP), BST_UNCHECKED);
  // The release notes came from their resource as rich text.
  const std::string notes = sx::fromWide(textOf(GetDlgItem(help, IDC_HELP_TEXT)));
  EXPECT_NE(notes.find("Ver 3.21"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("rtf1"), std::string::npos);
  SendDlgItemMessageW(help, IDC_SHOW_START_HELP, BM_CLICK, 0, 0);
  EXPECT_EQ(store_->readInt("Config", "ViewStartLogHelp", -1), 1);
  // Sent, so the window has been destroyed and its slot given back by the time the next lines
  // look.
  SendMessageW(help, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(help));
  EXPECT_TRUE(slots.empty());

  full = true;  // the table is full: nothing opens
  EXPECT_EQ(sx::openStartHelpWindow(owner_, table), nullptr);
  // The null result alone would not show a window that was created and then left open.
  EXPECT_TRUE(ownedWindows(owner_).empty());
}

// Counts in the window's own user data, so no global is needed. Every message goes on to the
// previous procedure, without which the edit control would not store the text.
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
  return sx::callPrevious(window, message, wParam, lParam);
}

TEST_F(Toolkit, SubclassPassesOnAndPaletteColourIsReplaced) {
  REQUIRE_DISPLAY();
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 50, 20, owner_, nullptr, nullptr, nullptr);
  ASSERT_WINDOW(edit);
  const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
  EXPECT_EQ(sx::subclass(edit, countingProc), original);
  EXPECT_EQ(GetPropW(edit, sx::kPreviousProcProperty), reinterpret_cast<HANDLE>(original));
  SetWindowTextW(edit, L"abc");
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), 1);
  EXPECT_EQ(textOf(edit), L"abc");  // the edit control itself still took the text
  DestroyWindow(edit);

  // An 8-bit bitmap whose palette holds the colour twice and another once.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[3];
  } info{};
  // The header announces three palette entries, which the struct places right behind it, as the
  // cast to BITMAPINFO needs. Their bytes run blue, green, red, so 00 00 FF is red.
  info.header = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 3, 0};
  info.colours[0] = {0xC0, 0xC0, 0xC0, 0};  // RGB(192, 192, 192)
  info.colours[1] = {0x00, 0x00, 0xFF, 0};  // red
  info.colours[2] = {0xC0, 0xC0, 0xC0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  // The result is the number of entries changed: both greys, while red stays.
  EXPECT_EQ(sx::replacePaletteColour(bitmap, RGB(192, 192, 192), RGB(1, 2, 3)), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RGBQUAD now[3] = {};
  ASSERT_EQ(GetDIBColorTable(dc, 0, 3, now), 3u);
  // The bitmap must be out of the device context before it is deleted. The colours were copied to
  // now, so they can be compared after that.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  HBITMAP tabClose = sx::loadBitmap(IDB_TAB_CLOSE, RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(tabClose, nullptr);
  DeleteObject(tabClose);
  EXPECT_EQ(sx::loadBitmap(4242, 0, 0), nullptr);
  EXPECT_EQ(RGB(now[0].rgbRed, now[0].rgbGreen, now[0].rgbBlue), RGB(1, 2, 3));
  EXPECT_EQ(RGB(now[1].rgbRed, now[1].rgbGreen, now[1].rgbBlue), RGB(255, 0, 0));
  EXPECT_EQ(RGB(now[2].rgbRed, now[2].rgbGreen, now[2].rgbBlue), RGB(1, 2, 3));
}

}  // namespace
