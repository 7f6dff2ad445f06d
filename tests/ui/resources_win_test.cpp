// The shell's resources as the code finds them: dialogs with their controls and window names,
// the layout the resize rule relies on, menus, accelerators, bitmaps and help texts.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/wintext_win.h"
#include "core/command_ids.h"
#include "net/res/down_status_ids.h"
#include "ui/res/main_ids.h"

namespace {

// A DISPLAY that is set but empty counts as no display.
bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}
// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper
// function it would end the helper and let the test run on. It belongs first in a test body,
// before any window is created.
#define REQUIRE_DISPLAY()                                                             \
  if (!haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for the dialogs; " \
                                      "run this binary under xvfb-run -a"

// A null name gives the running executable, so the resources are looked up in the test binary
// itself. The handle needs no release.
HINSTANCE module() { return GetModuleHandleW(nullptr); }

// What the program does before it creates its dialogs: the rich edit library from the system
// folder, the common controls, and the two window classes the main template names.
void prepareClasses() {
  // Window classes and loaded libraries last for the whole process, so later tests return here at
  // once. The flag is set before the work, which means the setup is tried a single time.
  static bool done = false;
  if (done) return;
  done = true;
  wchar_t folder[MAX_PATH];
  // The returned length leaves out the terminator, and the folder normally has no trailing
  // backslash, hence the one in front of the file name.
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  ASSERT_GT(n, 0u);
  // Loading the library registers RichEdit20W, which the help and message dialogs contain; without
  // it their creation would fail. The library is never freed, so the class stays registered.
  ASSERT_NE(LoadLibraryW((std::wstring(folder, n) + L"\\riched20.dll").c_str()), nullptr);
  // This set of classes includes the list view and the tab control used by the main and download
  // dialogs.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = module();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Registering a name twice for one module fails, so a class that is already there is kept as it
  // is.
  if (!GetClassInfoExW(module(), L"ViewAniGifWndCtrl", &wc)) {
    wc.lpfnWndProc = DefWindowProcW;
    // The main template names this class, so creating the dialog depends on it. The default
    // procedure is enough here, because the tests look at the control's place and class and not at
    // its drawing.
    wc.lpszClassName = L"ViewAniGifWndCtrl";
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  for (const wchar_t* name : {L"SonarixPlayToWinAmp", L"SonarixDownStatusWnd"}) {
    if (GetClassInfoExW(module(), name, &wc)) continue;
    // A dialog with its own class still needs the dialog manager: DefDlgProcW handles messages
    // such as DM_GETDEFID and keeps its state in the first DLGWINDOWEXTRA bytes of the window's
    // extra memory.
    wc.lpfnWndProc = DefDlgProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA + 30;
    // A system colour is passed as its index plus one, so that index 0 is not mistaken for a null
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
}

// FALSE from WM_INITDIALOG: no focus is set, so push-button styles stay as the template has them.
INT_PTR CALLBACK plainProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Owns one modeless dialog and destroys it at the end of the scope, also when an ASSERT leaves the
// test early. If creation fails, hwnd stays null, so check it before use. Copying is deleted
// because two owners would destroy the same window.
struct Dialog {
  HWND hwnd = nullptr;
  explicit Dialog(int id) {
    hwnd = CreateDialogParamW(module(), MAKEINTRESOURCEW(id), nullptr, plainProcedure, 0);
  }
  ~Dialog() {
    if (hwnd) DestroyWindow(hwnd);
  }
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
};

// The buffer has one place more than the reported length, for the terminator. The length can be an
// overestimate, so the count actually copied decides the final size; an empty caption gives a
// buffer of one and a result of zero characters.
std::string textOf(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return sx::fromWide(text);
}

// A name longer than 63 characters would be cut; the class names compared in these tests are far
// shorter.
std::wstring classOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Windows treats class names without regard to case, so the comparison does the same.
bool sameClass(HWND hwnd, const wchar_t* name) { return lstrcmpiW(classOf(hwnd).c_str(), name) == 0; }

// Both styles come from the live window and not from the template, so they include changes a
// control made to itself while it was created.
LONG styleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE); }
LONG exStyleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_EXSTYLE); }

// A control's rectangle in its dialog's client coordinates.
RECT rectIn(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to client
  // coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The result depends on the dialog's font. With base units of 6 x 13, a width of 364 becomes 364 *
// 6 / 4 = 546 pixels and a height of 165 becomes 165 * 13 / 8 = 268.
RECT dialogUnits(HWND dialog, int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  MapDialogRect(dialog, &r);
  return r;
}

// Rectangles that merely touch do not overlap: one ending at x = 10 and one starting at x = 10
// have an empty intersection. Templates may therefore place controls edge to edge.
bool overlap(const RECT& a, const RECT& b) {
  RECT i;
  return IntersectRect(&i, &a, &b) != 0;
}

// Shared edges count as inside, so a control may reach right to the border of the client area.
bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Walks the direct children in z-order. The edit field inside a combo box is a grandchild and is
// not returned.
std::vector<HWND> visibleChildren(HWND dialog) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // The control's own style bit is read because IsWindowVisible would also require the dialog
    // itself to be visible.
    if (styleOf(child) & WS_VISIBLE) found.push_back(child);
  }
  return found;
}

// What one dialog template must show: windowName is the text of its hidden IDC_WINDOW_NAME
// control, resizable stands for a WS_THICKFRAME border, and defaultButton is the id that
// DM_GETDEFID reports.
struct DialogCase {
  int id;
  const char* windowName;
  const char* caption;  // nullptr: the code always replaces it
  bool resizable;
  int defaultButton;
};

// Both the control test and the layout test loop over this table, so a dialog added here is
// covered by the two of them.
const DialogCase kDialogs[] = {
    {IDD_MAIN, "Sonarix", "MP3 파일 검색 프로그램 Ver 3.21", true, IDC_FIND},
    {IDD_HELP, "HelpWnd", "도움말", true, IDCANCEL},
    {IDD_START_HELP, "StartHelpWnd", "시작 도움말", true, IDCANCEL},
    {IDD_INPUT_TEXT, "StringInput", "문자열 입력", true, IDOK},
    {IDD_EXIT, "ExitSonarix", "사용중인 파일이 있습니다", false, IDCANCEL},
    {IDD_LIST_BUILD_WAIT, "MakingList", "지금 목록을 만들고 있습니다", false, IDOK},
    {IDD_WAIT_STOP, "WaitFinishThread", "중단하고 있습니다", false, IDCANCEL},
    {IDD_RICH_MESSAGE, "MyMessageBox", nullptr, false, IDCANCEL},
    {IDD_WAIT_ONLINE, "WaitForOnline", "Sonarix", false, IDCANCEL},
    {IDD_DOWN_STATUS, "DownStatusWnd", "받고 있는 상황", true, IDCANCEL},
    {IDD_WAIT_POWER_OFF, "WaitPowerOff", "컴퓨터 전원을 끕니다", false, IDCANCEL},
};

// Several kinds share a window class and differ just in style bits; expectKind tells them apart.
enum class Kind { Edit, ReadOnlyEdit, DropDown, DropList, Push, Radio, Check, Text, Icon, Rich, BareRich, Tabs, List, Strip };

// Rows are matched to a dialog by its id, because control ids such as IDCANCEL recur in many
// dialogs. An empty string as text demands an empty control, while nullptr skips the comparison. A
// row whose dialog is absent from kDialogs is never checked.
struct ControlCase {
  int dialog;
  int id;
  Kind kind;
  const char* text;  // nullptr: not fixed by the template
};

const ControlCase kControls[] = {
    {IDD_MAIN, IDC_TITLE, Kind::Edit, nullptr},
    {IDD_MAIN, IDC_FILE_NAME, Kind::Edit, nullptr},
    {IDD_MAIN, IDC_ARTIST, Kind::Edit, nullptr},
    {IDD_MAIN, IDC_ALBUM, Kind::Edit, nullptr},
    {IDD_MAIN, IDC_YEAR, Kind::Edit, nullptr},
    {IDD_MAIN, IDC_GENRE, Kind::DropDown, nullptr},
    {IDD_MAIN, IDC_COMMENT, Kind::Edit, nullptr},
    {IDD_MAIN, IDC_LOCATION_TEXT, Kind::ReadOnlyEdit, nullptr},
    {IDD_MAIN, IDC_SEARCH_TEXT, Kind::DropDown, nullptr},
    {IDD_MAIN, IDC_LOCATION_GROUP, Kind::DropList, nullptr},
    {IDD_MAIN, IDC_ITEM_SEARCH, Kind::Radio, "항목검색(&I)"},
    {IDD_MAIN, IDC_GENERAL_SEARCH, Kind::Radio, "일반검색(&A)"},
    {IDD_MAIN, IDC_FIND, Kind::Push, "찾기(&F)"},
    {IDD_MAIN, IDC_CLOSE, Kind::Push, "닫기"},
    {IDD_MAIN, IDC_PLAY, Kind::Push, "연주"},
    {IDD_MAIN, IDC_LOCATION_MANAGER, Kind::Push, "&>>"},
    {IDD_MAIN, IDC_ADD_TO_PLAYLIST, Kind::Push, "선택파일\nWinamp목록\n에 추가(&L)"},
    {IDD_MAIN, IDC_HELP_BUTTON, Kind::Push, "도움말"},
    {IDD_MAIN, IDC_STOP_PLAYER, Kind::Push, "정지"},
    {IDD_MAIN, IDC_START_PLAYER, Kind::Push, "&Winamp실행"},
    {IDD_MAIN, IDC_SEARCH_TARGETS, Kind::Push, "검색대상"},
    {IDD_MAIN, IDC_SEARCH_METHOD, Kind::Push, "고급설정"},
    {IDD_MAIN, IDC_FOUND_COUNT, Kind::Text, nullptr},
    {IDD_MAIN, IDC_SCANNED_COUNT, Kind::Text, nullptr},
    {IDD_MAIN, IDC_STATUS_LINE, Kind::Text, ""},
    {IDD_MAIN, IDC_REMOTE_TARGET, Kind::Check, nullptr},
    {IDD_MAIN, IDC_BACKUP_CD_TARGET, Kind::Check, nullptr},
    {IDD_MAIN, IDC_RESULT_TABS, Kind::Tabs, nullptr},
    {IDD_MAIN, IDC_RESULT_LIST, Kind::List, nullptr},
    {IDD_MAIN, IDC_ANIMATION, Kind::Strip, nullptr},

    {IDD_EXIT, IDC_DIALOG_TEXT, Kind::Text, "종료 방법을 선택하세요"},
    {IDD_EXIT, IDC_EXIT_NOW, Kind::Push, "바로종료"},
    {IDD_EXIT, IDC_EXIT_AFTER, Kind::Push, "완료된 후 종료"},
    {IDD_EXIT, IDCANCEL, Kind::Push, "종료취소"},
    {IDD_LIST_BUILD_WAIT, IDOK, Kind::Push, "중단하기"},
    {IDD_WAIT_STOP, IDC_DIALOG_TEXT, Kind::Text, "중단하고 있습니다"},
    {IDD_WAIT_STOP, IDCANCEL, Kind::Push, "중단"},
    {IDD_WAIT_ONLINE, IDC_DIALOG_TEXT, Kind::Text, "인터넷이 연결되기를 기다리고 있습니다"},
    {IDD_WAIT_ONLINE, IDCANCEL, Kind::Push, "오프라인 모드로 동작"},
    {IDD_DOWN_STATUS, IDC_DOWN_LIST, Kind::List, nullptr},
    {IDD_DOWN_STATUS, IDC_DELETE_DONE, Kind::Check, "완료된것지움"},
    {IDD_DOWN_STATUS, IDC_POWER_OFF_OPTION, Kind::Check, "완료후컴끄기"},
    {IDD_DOWN_STATUS, IDC_OPEN_FOLDER_OPTION, Kind::Check, "다운폴더열기"},
    {IDD_DOWN_STATUS, IDC_DELETE_SELECTED, Kind::Push, "선택된것지움"},
    {IDD_DOWN_STATUS, IDC_DELETE_ALL, Kind::Push, "모두지움"},
    {IDD_DOWN_STATUS, IDC_OPEN_FOLDER, Kind::Push, "다운폴더열기"},
    {IDD_DOWN_STATUS, IDCANCEL, Kind::Push, "닫기"},
    {IDD_WAIT_POWER_OFF, IDC_POWER_OFF_TEXT, Kind::Text, nullptr},
    {IDD_WAIT_POWER_OFF, IDCANCEL, Kind::Push, "취소"},

    {IDD_HELP, IDC_HELP_TEXT, Kind::Rich, nullptr},
    {IDD_HELP, IDCANCEL, Kind::Push, "닫기"},
    {IDD_START_HELP, IDC_HELP_TEXT, Kind::Rich, nullptr},
    {IDD_START_HELP, IDC_SHOW_START_HELP, Kind::Check, "시작할 때 시작 도움말 보이기"},
    {IDD_START_HELP, IDCANCEL, Kind::Push, "닫기"},
    {IDD_INPUT_TEXT, IDC_DIALOG_TEXT, Kind::Text, nullptr},
    {IDD_INPUT_TEXT, IDC_INPUT_FIELD, Kind::Edit, nullptr},
    {IDD_INPUT_TEXT, IDOK, Kind::Push, "입력"},
    {IDD_INPUT_TEXT, IDCANCEL, Kind::Push, "취소"},
    {IDD_RICH_MESSAGE, IDC_MESSAGE_ICON, Kind::Icon, nullptr},
    {IDD_RICH_MESSAGE, IDC_MESSAGE_TEXT, Kind::BareRich, nullptr},
    {IDD_RICH_MESSAGE, IDCANCEL, Kind::Push, nullptr},
};

// Class and the style bits the code depends on, for each kind of control.
void expectKind(HWND control, Kind kind) {
  LONG style = styleOf(control);
  LONG ex = exStyleOf(control);
  // The button type is a number in the low bits and not a set of flags, so it is masked out and
  // compared as a whole.
  LONG button = style & BS_TYPEMASK;
  LONG richBits = ES_MULTILINE | ES_READONLY;
  switch (kind) {
    case Kind::Edit:
    case Kind::ReadOnlyEdit:
      EXPECT_TRUE(sameClass(control, L"Edit"));
      // One check serves both kinds: the read-only bit must be set for ReadOnlyEdit and clear for
      // Edit.
      EXPECT_EQ((style & ES_READONLY) != 0, kind == Kind::ReadOnlyEdit);
      break;
    case Kind::DropDown:
      EXPECT_TRUE(sameClass(control, L"ComboBox"));
      // The low two bits hold the combo type, 2 for a drop-down and 3 for a drop-down list.
      // Testing bit 2 alone would accept both, so the masked number is compared.
      EXPECT_EQ(style & 3, CBS_DROPDOWN);
      break;
    case Kind::DropList:
      EXPECT_TRUE(sameClass(control, L"ComboBox"));
      EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
      break;
    case Kind::Push:
      EXPECT_TRUE(sameClass(control, L"Button"));
      // A default button carries its own type value, so either is accepted here; which button is
      // the default is checked through DM_GETDEFID.
      EXPECT_TRUE(button == BS_PUSHBUTTON || button == BS_DEFPUSHBUTTON) << button;
      break;
    case Kind::Radio:
      EXPECT_TRUE(sameClass(control, L"Button"));
      EXPECT_EQ(button, BS_AUTORADIOBUTTON);
      break;
    case Kind::Check:
      EXPECT_TRUE(sameClass(control, L"Button"));
      EXPECT_EQ(button, BS_AUTOCHECKBOX);
      break;
    case Kind::Text:
      EXPECT_TRUE(sameClass(control, L"Static"));
      // Any static type but an icon passes, so the alignment of a label is free to change.
      EXPECT_NE(style & SS_TYPEMASK, SS_ICON);
      break;
    case Kind::Icon:
      EXPECT_TRUE(sameClass(control, L"Static"));
      EXPECT_EQ(style & SS_TYPEMASK, SS_ICON);
      break;
    case Kind::Rich:
    case Kind::BareRich: {
      EXPECT_TRUE(sameClass(control, L"RichEdit20W"));
      EXPECT_EQ(style & richBits, richBits);
      if (kind == Kind::BareRich) {
        // A frame can come from the normal or the extended style, so both bits must be clear.
        EXPECT_EQ(style & WS_BORDER, 0);
        EXPECT_EQ(ex & WS_EX_CLIENTEDGE, 0);
      }
      // The rich edit hides its scroll bar (and clears the style bit) while the text fits;
      // a long text must bring it back.
      std::wstring lines;
      for (int i = 0; i < 100; ++i) lines += L"line\r\n";
      // This replaces the control's text before the caller compares texts, so rich edit rows in
      // kControls need nullptr as their text.
      SetWindowTextW(control, lines.c_str());
      // The style is read again because the copy taken at the top predates the long text.
      EXPECT_NE(styleOf(control) & WS_VSCROLL, 0);
      break;
    }
    case Kind::Tabs:
      EXPECT_TRUE(sameClass(control, WC_TABCONTROLW));
      break;
    case Kind::List:
      EXPECT_TRUE(sameClass(control, WC_LISTVIEWW));
      // The view type is a number too: report is 1 and list is 3, so a plain bit test would let a
      // list view in list mode through.
      EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
      EXPECT_NE(style & LVS_SHOWSELALWAYS, 0);
      EXPECT_NE(ex & WS_EX_CLIENTEDGE, 0);
      break;
    case Kind::Strip:
      EXPECT_TRUE(sameClass(control, L"ViewAniGifWndCtrl"));
      break;
  }
}

// Creates each dialog of kDialogs in turn and compares its caption, frame, default button and
// hidden name, then picks that dialog's rows out of kControls. The trace messages put both ids
// into a failure, since the checks run inside loops and a helper.
TEST(ShellResources, DialogsHaveTheirControlsWindowNamesAndCaptions) {
  REQUIRE_DISPLAY();
  prepareClasses();
  for (const DialogCase& want : kDialogs) {
    SCOPED_TRACE("dialog " + std::to_string(want.id));
    Dialog dialog(want.id);
    // Everything below uses this handle, so a failure ends the whole test, including the dialogs
    // still to come.
    ASSERT_NE(dialog.hwnd, nullptr) << GetLastError();
    if (want.caption) {
      EXPECT_EQ(textOf(dialog.hwnd), want.caption);
    }
    EXPECT_EQ((styleOf(dialog.hwnd) & WS_THICKFRAME) != 0, want.resizable);
    // The answer packs two values: the high word says that a default button exists and the low
    // word holds its id.
    LRESULT defId = SendMessageW(dialog.hwnd, DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(defId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defId), want.defaultButton);

    // The window name: hidden, and wholly outside the client area.
    HWND name = GetDlgItem(dialog.hwnd, IDC_WINDOW_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(sameClass(name, L"Static"));
    EXPECT_EQ(textOf(name), want.windowName);
    // The check before this one ties the template's text to windowName, so the limit holds for the
    // control's text as well.
    EXPECT_LE(std::strlen(want.windowName), 19u);
    EXPECT_EQ(styleOf(name) & WS_VISIBLE, 0);
    RECT client;
    GetClientRect(dialog.hwnd, &client);
    EXPECT_FALSE(overlap(rectIn(dialog.hwnd, name), client));

    for (const ControlCase& control : kControls) {
      if (control.dialog != want.id) continue;
      SCOPED_TRACE("control " + std::to_string(control.id));
      HWND hwnd = GetDlgItem(dialog.hwnd, control.id);
      ASSERT_NE(hwnd, nullptr);
      EXPECT_NE(styleOf(hwnd) & WS_VISIBLE, 0);
      // The kind is checked before the text, so a control of the wrong class is reported even
      // where no text is fixed.
      expectKind(hwnd, control.kind);
      if (control.text) {
        EXPECT_EQ(textOf(hwnd), control.text);
      }
    }
  }
}

TEST(ShellResources, MainWindowTemplateClassAndFrame) {
  REQUIRE_DISPLAY();
  prepareClasses();
  Dialog dialog(IDD_MAIN);
  ASSERT_NE(dialog.hwnd, nullptr) << GetLastError();
  EXPECT_EQ(classOf(dialog.hwnd), L"SonarixPlayToWinAmp");
  LONG style = styleOf(dialog.hwnd);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(styleOf(GetDlgItem(dialog.hwnd, IDC_ADD_TO_PLAYLIST)) & BS_MULTILINE, 0);
  // The client area is at least the minimum tracking size, so the first resize never shrinks.
  RECT client;
  GetClientRect(dialog.hwnd, &client);
  // These are the dialog units behind mainMinimumSize; MapDialogRect turns them into pixels with
  // this dialog's own font.
  RECT minimum = dialogUnits(dialog.hwnd, 0, 0, 364, 165);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  EXPECT_GE(client.right, minimum.right);
  EXPECT_GE(client.bottom, minimum.bottom);
}

// Every dialog: controls inside the client area, none on another (the result list lies in
// its tab control), and the corner free where resizable dialogs get their size grip.
TEST(ShellResources, DialogLayoutsAreTidy) {
  REQUIRE_DISPLAY();
  prepareClasses();
  for (const DialogCase& want : kDialogs) {
    SCOPED_TRACE("dialog " + std::to_string(want.id));
    Dialog dialog(want.id);
    ASSERT_NE(dialog.hwnd, nullptr);
    RECT client;
    GetClientRect(dialog.hwnd, &client);
    RECT grip = dialogUnits(dialog.hwnd, 0, 0, 8, 8);
    // The 8 x 8 unit square is moved into the lower right corner. With base units of 6 x 13 it
    // measures 12 x 13 pixels, so in a client area of 546 x 268 it starts at (534, 255).
    OffsetRect(&grip, client.right - grip.right, client.bottom - grip.bottom);
    std::vector<HWND> children = visibleChildren(dialog.hwnd);
    for (size_t i = 0; i < children.size(); ++i) {
      RECT a = rectIn(dialog.hwnd, children[i]);
      int idA = GetDlgCtrlID(children[i]);
      EXPECT_TRUE(inside(a, client)) << "control " << idA << " leaves the client area";
      if (want.resizable) {
        EXPECT_FALSE(overlap(a, grip)) << "control " << idA << " covers the grip corner";
      }
      // Starting at i + 1 compares each pair once and never a control with itself.
      for (size_t j = i + 1; j < children.size(); ++j) {
        int idB = GetDlgCtrlID(children[j]);
        // The z-order decides which id comes first, so the pair is sorted before the comparison.
        // The exception below relies on the tab control's id being smaller than the list's.
        std::pair<int, int> ids = std::minmax(idA, idB);
        if (want.id == IDD_MAIN && ids == std::pair<int, int>(IDC_RESULT_TABS, IDC_RESULT_LIST)) continue;
        EXPECT_FALSE(overlap(a, rectIn(dialog.hwnd, children[j])))
            << "controls " << idA << " and " << idB << " overlap";
      }
    }
  }
}

// The main window's resize rule moves or widens children by where they lie against the
// animation strip's left edge and the result list's top edge; the template must put each
// control on the side where the rule does the right thing.
TEST(ShellResources, MainWindowControlsLieWhereTheResizeRuleExpects) {
  REQUIRE_DISPLAY();
  prepareClasses();
  Dialog dialog(IDD_MAIN);
  ASSERT_NE(dialog.hwnd, nullptr);
  HWND dlg = dialog.hwnd;
  RECT strip = rectIn(dlg, GetDlgItem(dlg, IDC_ANIMATION));
  RECT list = rectIn(dlg, GetDlgItem(dlg, IDC_RESULT_LIST));
  RECT tabs = rectIn(dlg, GetDlgItem(dlg, IDC_RESULT_TABS));
  // Two units are 2 * 6 / 4 = 3 pixels at a base width of 6, below the 8 pixels stripVisible asks
  // for. The strip needs a widened window before it can show.
  EXPECT_EQ(strip.right - strip.left, dialogUnits(dlg, 0, 0, 2, 0).right);
  EXPECT_TRUE(inside(list, tabs));
  // The strip has to end above the list's top edge; reaching past it would make the strip grow in
  // height with the list.
  EXPECT_GE(list.top, strip.bottom);

  // These cross the strip's left edge, so a wider window widens them.
  const std::set<int> spanning = {IDC_RESULT_TABS, IDC_RESULT_LIST, IDC_STATUS_LINE};
  // These end left of the strip, so a wider window leaves them where they are.
  const std::set<int> form = {IDC_TITLE,      IDC_FILE_NAME,        IDC_ARTIST,         IDC_ALBUM,
                              IDC_YEAR,       IDC_GENRE,            IDC_COMMENT,        IDC_LOCATION_TEXT,
                              IDC_SEARCH_TEXT, IDC_LOCATION_GROUP,  IDC_ITEM_SEARCH,    IDC_GENERAL_SEARCH,
                              IDC_SEARCH_TARGETS, IDC_LOCATION_MANAGER, IDC_REMOTE_TARGET, IDC_BACKUP_CD_TARGET};
  // These start right of the strip, so a wider window moves them sideways at their old width.
  const std::set<int> rightSide = {IDC_FIND,        IDC_SEARCH_METHOD, IDC_PLAY,          IDC_STOP_PLAYER,
                                   IDC_START_PLAYER, IDC_HELP_BUTTON,  IDC_ADD_TO_PLAYLIST, IDC_CLOSE,
                                   IDC_FOUND_COUNT, IDC_SCANNED_COUNT};
  // At a base height of 13, 24 units are 24 * 13 / 8 = 39 pixels kept free at the top.
  int toolbarRoom = dialogUnits(dlg, 0, 0, 0, 24).bottom;
  for (HWND child : visibleChildren(dlg)) {
    int id = GetDlgCtrlID(child);
    SCOPED_TRACE("control " + std::to_string(id));
    RECT r = rectIn(dlg, child);
    EXPECT_GE(r.top, toolbarRoom) << "the toolbar needs the top of the window";
    if (spanning.count(id)) {
      // Both comparisons are strict, because a control whose right edge lies exactly on the anchor
      // does not widen.
      EXPECT_LT(r.left, strip.left);
      EXPECT_GT(r.right, strip.left);
    } else if (id != IDC_ANIMATION) {
      // This also covers controls that appear in none of the three sets, such as plain labels:
      // they must lie wholly on one side, or they would stretch across the strip.
      EXPECT_TRUE(r.right <= strip.left || r.left >= strip.right) << "straddles the strip";
      // A bottom edge exactly on the list's top is still allowed; one pixel further and the
      // control would gain height.
      EXPECT_LE(r.bottom, list.top) << "would grow with the list";
    }
    if (form.count(id)) {
      EXPECT_LE(r.right, strip.left);
    }
    if (rightSide.count(id)) {
      EXPECT_GE(r.left, strip.right);
    }
  }
  // Starting at or below the list's bottom makes the status line move down with a taller window
  // and keep its height.
  EXPECT_GE(rectIn(dlg, GetDlgItem(dlg, IDC_STATUS_LINE)).top, list.bottom);
  // The loop above visits existing visible children, so a control missing from the template would
  // pass it unnoticed. Looking up every id closes that gap.
  for (int id : form) EXPECT_NE(GetDlgItem(dlg, id), nullptr) << id;
  for (int id : rightSide) EXPECT_NE(GetDlgItem(dlg, id), nullptr) << id;
}

// A reading position in memory owned by someone else: data advances and left shrinks with each
// callback, so the text must outlive the streaming call.
struct StreamSource {
  const char* data;
  DWORD left;
};

// The rich edit calls this repeatedly until it reports zero bytes. With 10000 bytes and a buffer
// of 4096, the calls deliver 4096, 4096, 1808 and then 0.
DWORD CALLBACK readResource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  DWORD n = std::min<DWORD>(source->left, static_cast<DWORD>(size));
  std::memcpy(buffer, source->data, n);
  source->data += n;
  source->left -= n;
  *done = static_cast<LONG>(n);
  // Zero means no error; the end of the text is signalled through the byte count alone.
  return 0;
}

// A missing resource gives an empty string, which then fails the caller's check for the RTF
// header. The bytes belong to the loaded module and need no freeing, and the length is taken from
// the resource because its data need not end in a null.
std::string helpResource(int id) {
  HRSRC found = FindResourceW(module(), MAKEINTRESOURCEW(id), L"MYTEXT");
  if (!found) return {};
  const char* data = static_cast<const char*>(LockResource(LoadResource(module(), found)));
  return std::string(data, SizeofResource(module(), found));
}

// The depth may never fall below zero, so "}{" is rejected although its counts match. In "{a\}b}"
// the escaped brace is skipped and the depth goes 1, then 0.
bool bracesBalance(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;  // an escaped brace or backslash is text
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

// Checks the raw RTF first and then what the control makes of it, since text can be well formed
// and still be loaded as plain text.
TEST(ShellResources, HelpTextsAreKoreanRtfThatTheRichEditReads) {
  REQUIRE_DISPLAY();
  prepareClasses();
  const struct {
    int resource;
    int dialog;
    std::vector<std::string> phrases;
  } cases[] = {
      {IDT_HELP_TEXT, IDD_HELP, {"검색위치", "항목검색", "일반검색", "Winamp", "서버"}},
      {IDT_RELEASE_NOTES, IDD_START_HELP, {"Ver 3.21", "탭", "시작할 때 시작 도움말 보이기"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("MYTEXT " + std::to_string(c.resource));
    std::string rtf = helpResource(c.resource);
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // test.
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // Code page 949 tells the reader how to turn the escaped byte pairs into Korean letters.
    EXPECT_NE(rtf.find("\\ansicpg949"), std::string::npos);
    EXPECT_TRUE(bracesBalance(rtf));
    // The cast matters where char is signed: a byte such as 0xB0 would be negative there and pass
    // as smaller than 0x80.
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        << "the Korean text goes in as \\'hh escapes";

    Dialog dialog(c.dialog);
    ASSERT_NE(dialog.hwnd, nullptr);
    StreamSource source{rtf.data(), static_cast<DWORD>(rtf.size())};
    // The cookie carries the address of source into the callback. Both objects are locals, which
    // works because EM_STREAMIN returns after the reading has finished.
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, readResource};
    SendDlgItemMessageW(dialog.hwnd, IDC_HELP_TEXT, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    std::string shown = textOf(GetDlgItem(dialog.hwnd, IDC_HELP_TEXT));
    EXPECT_EQ(shown.find("\\rtf"), std::string::npos) << "streamed in as plain text";
    // The phrases are searched in the control's text and not in the RTF, where the Korean letters
    // exist as escapes.
    for (const std::string& phrase : c.phrases) EXPECT_NE(shown.find(phrase), std::string::npos) << phrase;
  }
}

// Returns the id and label of each command in a popup menu, sorted. Sorting means the tests fix
// which commands exist but not their order on the screen. A menu that fails to load gives an empty
// list, which no expected list equals.
std::vector<std::pair<int, std::string>> popupItems(int menuId) {
  std::vector<std::pair<int, std::string>> items;
  HMENU menu = LoadMenuW(module(), MAKEINTRESOURCEW(menuId));
  if (!menu) return items;
  // A popup is stored as the single entry of a menu bar, so any other number of top entries is
  // treated as no popup.
  HMENU popup = GetMenuItemCount(menu) == 1 ? GetSubMenu(menu, 0) : nullptr;
  for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
    UINT id = GetMenuItemID(popup, i);
    if (id == 0) continue;  // separator
    wchar_t text[128] = {};
    GetMenuStringW(popup, i, text, 128, MF_BYPOSITION);
    items.emplace_back(static_cast<int>(id), sx::fromWide(text));
  }
  // Destroying the menu destroys its popup with it, so the popup gets no call of its own.
  DestroyMenu(menu);
  std::sort(items.begin(), items.end());
  return items;
}

// Menus load without any window, so this test runs without a display.
TEST(ShellResources, MenusHoldTheirCommands) {
  // The rows must stand in ascending order of their command ids, because they are compared with a
  // sorted list. Separators are left out.
  const std::vector<std::pair<int, std::string>> context = {
      {CMD_HTML_LIST, "모든항목목록만들기"},     {CMD_TAG_VIEW, "선택한파일 태그보기"},
      {CMD_COPY_TARGETS, "선택한파일 목록복사"}, {CMD_COPY_FOLDER, "선택한파일 디렉토리복사"},
      {CMD_SELECT_ALL, "모든항목선택"},          {CMD_DELETE_FILES, "선택한파일 삭제"},
      {CMD_EDIT_TAGS, "선택한파일 태그수정"},    {CMD_DOWNLOAD_FILES, "선택한파일 다운받기"},
      {CMD_OPEN_FILE, "선택한파일 내용보기"},    {CMD_SEND_TO_P2P, "선택한파일 미니바다에 올리기"},
  };
  const std::vector<std::pair<int, std::string>> tray = {
      {CMD_DOWNLOAD_STATUS, "받기상황보기"},     {CMD_LOGIN, "로그인"},  {CMD_REMOTE_USERS, "원격사용자관리"},
      {CMD_START_HELP, "시작도움말보기"},        {CMD_EXIT, "종료(&X)"}, {CMD_OPTIONS, "설정"},
      {CMD_UPGRADE_CHECK, "프로그램업그레이드"},
  };
  const std::vector<std::pair<int, std::string>> downloads = {
      {IDC_RETRY_DOWN, "재시도"},         {IDC_PAUSE_DOWN, "일시정지"},         {IDC_CANCEL_DOWN, "받기취소"},
      {IDC_PLAY_DOWN, "윈엠에재생"},      {IDC_ENQUEUE_DOWN, "윈엠목록추가"},
  };
  EXPECT_EQ(popupItems(IDM_RESULT_CONTEXT), context);
  EXPECT_EQ(popupItems(IDM_TRAY), tray);
  EXPECT_EQ(popupItems(IDM_DOWN_STATUS), downloads);
}

TEST(ShellResources, AcceleratorTableHasTheShortcuts) {
  HACCEL table = LoadAcceleratorsW(module(), MAKEINTRESOURCEW(IDA_MAIN));
  ASSERT_NE(table, nullptr);
  std::vector<ACCEL> entries(64);
  // The array offers room for 64 entries and is then cut to the number copied, so no empty entries
  // reach the set.
  entries.resize(static_cast<size_t>(CopyAcceleratorTableW(table, entries.data(), 64)));
  using Entry = std::tuple<int, int, int>;  // modifiers, key, command
  std::set<Entry> got;
  // The mask keeps the modifier bits and drops others, such as FNOINVERT, that do not change which
  // keys are pressed.
  for (const ACCEL& a : entries) got.emplace(a.fVirt & (FVIRTKEY | FCONTROL | FALT | FSHIFT), a.key, a.cmd);
  // With FVIRTKEY the key is a virtual-key code, and for letters that equals the capital's
  // character code, which is why 'H' works here.
  const int ctrlAlt = FVIRTKEY | FCONTROL | FALT;
  const int alt = FVIRTKEY | FALT;
  const std::set<Entry> expected = {
      {ctrlAlt, 'H', CMD_HTTP_TEST},
      {ctrlAlt, 'X', CMD_XML_TEST},
      {ctrlAlt, 'S', CMD_SERVER_SOCKET_TEST},
      {ctrlAlt, 'C', CMD_CLIENT_SOCKET_TEST},
      {alt, 'J', CMD_MERGE_CD_CATALOGUES},
      {alt, 'T', CMD_EDIT_TAGS},
      {alt, 'R', CMD_READ_BACKUP_CD},
      {alt, 'S', CMD_OPTIONS},
      {FVIRTKEY, VK_F1, CMD_HELP},
  };
  // The sets must be equal, so an extra shortcut fails the test just as a missing one does.
  EXPECT_EQ(got, expected);
  DestroyAcceleratorTable(table);
}

// The bitmaps as the code loads them, and their palettes as the colour swap sees them.
TEST(ShellResources, BitmapsHaveTheirSizesAndABackgroundPalette) {
  // The images of a bitmap stand side by side in one row: the toolbar's 11 images of 75 pixels
  // make it 825 wide and 23 high.
  const struct {
    int id;
    int images;
    int width;
    int height;
  } cases[] = {{IDB_TOOLBAR, 11, 75, 23}, {IDB_TAB_CLOSE, 1, 8, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE("bitmap " + std::to_string(c.id));
    // The flag keeps the bitmap in its own colour format instead of converting it to that of the
    // screen.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(module(), MAKEINTRESOURCEW(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.images * c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    DeleteObject(bitmap);

    // The raw resource is read as well, because the palette and the pixel indexes are easiest to
    // check there. A bitmap resource starts directly with its info header, without the file header
    // of a .bmp file.
    HRSRC found = FindResourceW(module(), MAKEINTRESOURCEW(c.id), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    ASSERT_NE(found, nullptr);
    auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module(), found)));
    // Reading one byte per pixel below depends on 8 bits and no compression, so both checks end
    // the test on failure.
    ASSERT_EQ(header->biBitCount, 8);
    ASSERT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    // A count of zero means the full palette of 2^8 = 256 colours.
    DWORD colours = header->biClrUsed ? header->biClrUsed : 256;
    auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    auto isBackground = [](const RGBQUAD& q) { return q.rgbRed == 192 && q.rgbGreen == 192 && q.rgbBlue == 192; };
    EXPECT_TRUE(isBackground(palette[0]));
    // Entry 0 is the background and no second entry may have its colour, so swapping that one
    // entry changes the whole background and nothing else.
    EXPECT_EQ(std::count_if(palette, palette + colours, isBackground), 1) << "one entry to swap";

    // Every image starts on background in its corner and has something drawn on it.
    const BYTE* bits = reinterpret_cast<const BYTE*>(palette + colours);
    // Rows are padded to a multiple of 4 bytes: the toolbar's 825 pixels take 828 bytes, while a
    // row of 8 needs no padding.
    LONG stride = (header->biWidth + 3) & ~3;
    for (int image = 0; image < c.images; ++image) {
      int ink = 0;
      for (int y = 0; y < c.height; ++y) {
        // Index 0 is the background, so every other index counts as drawn. The offset image *
        // c.width selects one image's columns within the shared row.
        for (int x = 0; x < c.width; ++x) ink += bits[y * stride + image * c.width + x] != 0;
      }
      // With a positive height the rows are stored from the bottom up, so this first byte is the
      // image's lower left corner.
      EXPECT_EQ(bits[image * c.width], 0) << "image " << image;
      EXPECT_GT(ink, 8) << "image " << image;
    }
  }
}

}  // namespace
