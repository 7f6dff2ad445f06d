// The location manager, group and folder dialogs on real windows, driven from a second thread
// while the test thread sits in the modal loop; and the main window's location combo and field.
// Needs a display (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "catalog/location_dialogs_win.h"
#include "catalog/locations.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "catalog/location_dialogs_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "ui/main_window_win.h"
#include "wingui/listview_win.h"
#include "ui/res/main_ids.h"
#include "wingui/listview_win.h"
#include "wingui/toolkit_settings.h"

namespace {

using sxtest::windowText;

// ---- what the driver thread does to the dialogs ----

using sxtest::ownedWindows;

// The first visible window owned by owner, waiting up to 5 seconds.
HWND waitOwned(HWND owner) {
  for (int i = 0; i < 100; ++i) {
    std::vector<HWND> found = ownedWindows(owner);
    if (!found.empty()) return found[0];
    Sleep(50);
  }
  return nullptr;
}

bool waitGone(HWND window) {
  for (int i = 0; i < 100 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(50);
  Sleep(50);
  return !IsWindow(window) || !IsWindowVisible(window);
}

// A system message box has its text in control 0xFFFF.
HWND boxText(HWND box) { return box ? GetDlgItem(box, 0xFFFF) : nullptr; }
bool isMessageBox(HWND window) { return boxText(window) != nullptr; }

// Waits for the message box over dialog, returns its text and answers it.
std::string answerBox(HWND dialog, int answer) {
  HWND box = waitOwned(dialog);
  if (!isMessageBox(box)) return "(no message box)";
  const std::string text = windowText(boxText(box));
  PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
  waitGone(box);
  return text;
}

// Whether a message box comes up over dialog within a short time.
bool boxAppears(HWND dialog) {
  for (int i = 0; i < 10; ++i) {
    for (HWND w : ownedWindows(dialog))
      if (isMessageBox(w)) return true;
    Sleep(50);
  }
  return false;
}

void setText(HWND dialog, int id, const char* text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sx::toWide(text).c_str()));
}
std::string textOf(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }
void press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
void key(HWND dialog, int listId, WPARAM virtualKey) {
  PostMessageW(GetDlgItem(dialog, listId), WM_KEYDOWN, virtualKey, 0);
}

// Adds a location through the folder dialog opened by "추가" (104) of the group dialog.
std::string addFolder(HWND group, const char* folder, int radio, const char* custom) {
  press(group, 104);
  HWND dialog = waitOwned(group);
  if (!dialog) return "(no folder dialog)";
  const std::string caption = windowText(dialog);
  setText(dialog, 100, folder);
  CheckRadioButton(dialog, 102, 104, radio);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), 0);
  if (custom) setText(dialog, 105, custom);
  press(dialog, IDOK);
  waitGone(dialog);
  return caption;
}

class LocationDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) return;
    settings_.eraseFile();
    sx::setToolkitSettings(&settings_);
  }
  void TearDown() override { sx::setToolkitSettings(nullptr); }

  sxtest::TempFolder folder_{"locdlg"};
  sx::Settings settings_{folder_.file("sonarix.INI")};
};

#define REQUIRE_DISPLAY() \
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a"

// From a fresh file through the main window: the combo is empty, the first group proposes the
// default title, needs a folder, stores "*.mp3" without the filter and "*.*" with it; the combo
// is reloaded on OK, and a group with a description shows it in the field.
TEST_F(LocationDialogs, MainWindowCreatesGroupsAndShowsTheSelectedOne) {
  REQUIRE_DISPLAY();
  sxtest::MainWindowFixture fixture(settings_);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  HWND combo = GetDlgItem(main, IDC_LOCATION_GROUP);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(windowText(GetDlgItem(main, IDC_LOCATION_TEXT)), "");

  sxtest::ModalGuard guard({main});
  struct Seen {
    std::string managerCaption, groupCaption, proposed, noFolders, folderCaption, secondProposed;
    bool titleEnabled = false;
    int rows = -1;
  } seen;
  std::atomic<bool> done{false};
  std::thread driver([&] {
    HWND manager = waitOwned(main);
    if (manager) {
      seen.managerCaption = windowText(manager);
      key(manager, 100, VK_INSERT);
      HWND group = waitOwned(manager);
      if (group) {
        seen.groupCaption = windowText(group);
        seen.proposed = textOf(group, 101);
        seen.titleEnabled = IsWindowEnabled(GetDlgItem(group, 101)) != FALSE;
        press(group, IDOK);
        seen.noFolders = answerBox(group, IDOK);
        seen.folderCaption = addFolder(group, "D:\\MP3", 102, nullptr);
        addFolder(group, "E:\\Music\\", 103, nullptr);
        press(group, IDOK);
        waitGone(group);
      }
      press(manager, 101);
      if ((group = waitOwned(manager))) {
        seen.secondProposed = textOf(group, 101);
        setText(group, 101, "Rock");
        setText(group, 102, "락 모음");
        addFolder(group, "F:\\Rock", 104, "*.ogg");
        press(group, IDOK);
        waitGone(group);
      }
      seen.rows = ListView_GetItemCount(GetDlgItem(manager, 100));
      press(manager, IDOK);
      waitGone(manager);
    }
    guard.closeLeftovers();
    done = true;
  });
  PostMessageW(main, WM_COMMAND, IDC_LOCATION_MANAGER, 0);
  while (!done) sxtest::pump(50);
  driver.join();
  sxtest::pump(100);

  EXPECT_EQ(seen.managerCaption, "검색 위치 관리");
  EXPECT_EQ(seen.groupCaption, "검색 위치 추가");
  EXPECT_EQ(seen.proposed, "기본검색");
  EXPECT_TRUE(seen.titleEnabled);
  EXPECT_EQ(seen.noFolders, "찾을 폴더가 비어있습니다");
  EXPECT_EQ(seen.folderCaption, "검색폴더 추가");
  EXPECT_EQ(seen.secondProposed, "");
  EXPECT_EQ(seen.rows, 2);
  // "*.mp3" is left out, "*.*" and other filters are kept.
  EXPECT_EQ(settings_.value("FindGroup", "기본검색").value_or("(none)"), "D:\\MP3\\;E:\\Music\\*.*");
  EXPECT_EQ(settings_.value("FindGroup", "Rock").value_or("(none)"), "F:\\Rock\\*.ogg");
  EXPECT_EQ(settings_.value("FindGroup", "1").value_or("(none)"), "Rock|락 모음");

  // Reloaded on OK: the default group is current and shows its folders.
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(windowText(GetDlgItem(main, IDC_LOCATION_TEXT)), "D:\\MP3\\;E:\\Music\\*.*");
  // Choosing the described group shows the description and makes it current.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_LOCATION_GROUP, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(windowText(GetDlgItem(main, IDC_LOCATION_TEXT)), "락 모음");
  EXPECT_EQ(sx::currentGroupTitle(settings_), "Rock");

  EXPECT_TRUE(fixture.exitAndWait());
}

// Editing and deleting in the manager: the duplicate title, the locked default title, the
// confirmations, and cancelling that asks only after edits.
TEST_F(LocationDialogs, ManagerRefusesDuplicatesAndAsksBeforeDiscarding) {
  REQUIRE_DISPLAY();
  ASSERT_TRUE(sx::writeGroups(settings_, {{"기본검색", "", "D:\\MP3\\"}, {"Rock", "", "E:\\Rock\\*.*"}}));
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_WINDOW(owner);
  sxtest::ModalGuard guard({owner});

  struct Seen {
    std::string editNothing, editCaption, duplicate, discardGroup, deleteAsk, discardManager;
    bool stayedAfterDuplicate = false, defaultLocked = false, silentGroupCancel = false, stayedOnCancel = false;
    std::string folderRow, filterRow;
    int rowsAfterDelete = -1;
  } seen;
  std::thread driver([&] {
    HWND manager = waitOwned(owner);
    if (manager) {
      HWND list = GetDlgItem(manager, 100);
      // Nothing selected.
      ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
      press(manager, 102);
      seen.editNothing = answerBox(manager, IDOK);
      // Renaming Rock to the default group's title (ASCII case and blanks aside).
      sx::selectRow(list, 1);
      press(manager, 102);
      if (HWND group = waitOwned(manager)) {
        seen.editCaption = windowText(group);
        HWND folders = GetDlgItem(group, 103);
        seen.folderRow = sx::cellText(folders, 0, 0);
        seen.filterRow = sx::cellText(folders, 0, 1);
        setText(group, 101, " 기본검색 ");
        press(group, IDOK);
        seen.duplicate = answerBox(group, IDOK);
        seen.stayedAfterDuplicate = IsWindowVisible(group) != FALSE;
        press(group, IDCANCEL);
        seen.discardGroup = answerBox(group, IDOK);
        waitGone(group);
      }
      // The default group: its title cannot change; cancelling without edits asks nothing.
      sx::selectRow(list, 0);
      press(manager, 102);
      if (HWND group = waitOwned(manager)) {
        seen.defaultLocked = IsWindowEnabled(GetDlgItem(group, 101)) == FALSE;
        press(group, IDCANCEL);
        seen.silentGroupCancel = !boxAppears(group) && waitGone(group);
      }
      // Delete key on Rock, confirmed.
      sx::selectRow(list, 1);
      key(manager, 100, VK_DELETE);
      seen.deleteAsk = answerBox(manager, IDOK);
      seen.rowsAfterDelete = ListView_GetItemCount(list);
      // Cancel asks; Cancel on the question keeps the manager; OK discards.
      press(manager, IDCANCEL);
      answerBox(manager, IDCANCEL);
      seen.stayedOnCancel = IsWindowVisible(manager) != FALSE;
      press(manager, IDCANCEL);
      seen.discardManager = answerBox(manager, IDOK);
      waitGone(manager);
    }
    guard.closeLeftovers();
  });
  EXPECT_EQ(sx::openLocationManager(owner), IDCANCEL);
  driver.join();

  EXPECT_EQ(seen.editNothing, "수정할 항목을 선택하세요");
  EXPECT_EQ(seen.editCaption, "검색 위치 수정");
  EXPECT_EQ(seen.folderRow, "E:\\Rock\\");
  EXPECT_EQ(seen.filterRow, "*.*");
  EXPECT_EQ(seen.duplicate, "중복된 타이틀입니다");
  EXPECT_TRUE(seen.stayedAfterDuplicate);
  EXPECT_EQ(seen.discardGroup, "변경한 내용을 버리고 종료합니다");
  EXPECT_TRUE(seen.defaultLocked);
  EXPECT_TRUE(seen.silentGroupCancel);
  EXPECT_EQ(seen.deleteAsk, "선택한 찾을 위치를 삭제합니다");
  EXPECT_EQ(seen.rowsAfterDelete, 1);
  EXPECT_TRUE(seen.stayedOnCancel);
  EXPECT_EQ(seen.discardManager, "변경한 내용을 버리고 종료합니다");
  // Discarded: both groups are still stored.
  EXPECT_EQ(sx::readGroups(settings_).size(), 2u);

  // Without edits the manager closes silently.
  bool asked = true;
  std::thread quiet([&] {
    HWND manager = waitOwned(owner);
    if (manager) {
      press(manager, IDCANCEL);
      asked = boxAppears(manager);
    }
    guard.closeLeftovers();
  });
  EXPECT_EQ(sx::openLocationManager(owner), IDCANCEL);
  quiet.join();
  EXPECT_FALSE(asked);
  DestroyWindow(owner);
}

}  // namespace
