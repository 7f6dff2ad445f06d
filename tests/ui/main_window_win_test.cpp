// The real main window (dialog 6) in this process: its initialisation, layout, tabs and exit.
// Needs a display (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>
#include <commctrl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/command_ids.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "ui/commands.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "net/download_manager_win.h"
#include "pages/song_text_cache.h"
#include "serving/server_log.h"
#include "ui/shell_state.h"
#include "wingui/listview_win.h"
#include "wingui/modeless_table.h"

namespace {

using sxtest::pump;

std::string textOf(HWND window) { return sxtest::windowText(window); }

RECT rectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<std::string> tabLabels(HWND tabs) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    out.push_back(sx::fromWide(text));
  }
  return out;
}

TEST(MainWindow, StartsLaysOutKeepsTabsAndExitsInOrder) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";

  sxtest::TempFolder folder("mainwin");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  settings.writeText("SonarixCtrlData", "98", "사랑");
  settings.writeText("SonarixCtrlData", "100", "0");  // item search
  settings.writeText("SonarixCtrlData", "113", "0");
  settings.writeList("FindStrHistory", {"사랑", "이별"}, true);
  settings.writeList("UserGenre", {"발라드"});

  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(sx::mainWindow(), main);
  EXPECT_EQ(FindWindowW(sx::kMainWindowClass, nullptr), main);
  EXPECT_EQ(textOf(main), "MP3 파일 검색 프로그램 Ver 3.21");
  EXPECT_NE(sx::downloadManager(), nullptr);
  EXPECT_NE(sx::serverLog(), nullptr);
  EXPECT_NE(sx::songTextCache(), nullptr);

  // Toolbar: ten buttons and three separators in order, with their images.
  HWND bar = GetDlgItem(main, IDC_TOOLBAR);
  ASSERT_NE(bar, nullptr);
  const int expected[][2] = {{CMD_LOGIN, 6},           {CMD_REMOTE_USERS, 7},
                             {CMD_DOWNLOAD_STATUS, 5}, {0, -1},
                             {CMD_REFRESH, 4},         {0, -1},
                             {CMD_TAG_EDITOR, 2},      {CMD_MP3_CUTTER, 9},
                             {CMD_START_PLAYER, 3},    {CMD_BROADCAST_AUTO_CONNECT, 0},
                             {CMD_AUTO_COPY, 10},      {0, -1},
                             {CMD_OPTIONS, 8}};
  ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 13);
  for (int i = 0; i < 13; ++i) {
    TBBUTTON b{};
    SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b.idCommand, expected[i][0]) << i;
    if (expected[i][0]) {
      EXPECT_EQ(b.iBitmap, expected[i][1]) << i;
    }
  }
  // The first start makes room for the whole toolbar.
  RECT last{}, client{};
  SendMessageW(bar, TB_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&last));
  GetClientRect(main, &client);
  EXPECT_LE(last.right, client.right);

  // The result list: 25 columns; one tab.
  HWND list = GetDlgItem(main, IDC_RESULT_LIST);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 25);
  HWND tabs = GetDlgItem(main, IDC_RESULT_TABS);
  EXPECT_EQ(tabLabels(tabs), std::vector<std::string>{"찾은결과"});

  // System menu: the program's items before "Close".
  HMENU menu = GetSystemMenu(main, FALSE);
  std::vector<int> ids;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) ids.push_back(static_cast<int>(GetMenuItemID(menu, i)));
  const std::vector<int> ours = {CMD_OPTIONS, CMD_UPGRADE_CHECK, 0,
                                 CMD_READ_BACKUP_CD, CMD_MERGE_CD_CATALOGUES, 0,
                                 CMD_BROADCAST_AUTO_CONNECT, 0,
                                 CMD_LOGIN, CMD_REMOTE_USERS, CMD_DOWNLOAD_STATUS, 0,
                                 CMD_START_HELP};
  auto close = std::find(ids.begin(), ids.end(), static_cast<int>(SC_CLOSE));
  ASSERT_NE(close, ids.end());
  ASSERT_GE(close - ids.begin(), static_cast<long>(ours.size()));
  EXPECT_EQ(std::vector<int>(close - ours.size(), close), ours);

  // The search form as it was left: item search, history, texts, check boxes.
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_ITEM_SEARCH), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_FILE_NAME)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_SEARCH_TEXT)));
  EXPECT_EQ(textOf(GetDlgItem(main, IDC_SEARCH_TEXT)), "사랑");
  EXPECT_EQ(SendDlgItemMessageW(main, IDC_SEARCH_TEXT, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_REMOTE_TARGET), BST_UNCHECKED);
  // Genres: the empty entry, the user's, then the fixed names.
  EXPECT_EQ(SendDlgItemMessageW(main, IDC_GENRE, CB_GETCOUNT, 0, 0), 1 + 1 + 23);
  // Switching the search kind moves the enabled fields.
  SendMessageW(main, WM_COMMAND, IDC_GENERAL_SEARCH, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_FILE_NAME)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_SEARCH_TEXT)));
  // The play buttons wait for the player (another test's stand-in may be running in the prefix).
  const bool player = FindWindowW(L"Winamp v1.x", nullptr) != nullptr;
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(main, IDC_PLAY)) != FALSE, player);
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(main, IDC_START_PLAYER)) != FALSE, !player);
  EXPECT_EQ(textOf(GetDlgItem(main, IDC_STATUS_LINE)), player ? "WinAmp를 찾았습니다" : "WinAmp를 실행하세요");

  // Resizing: right of the strip moves, the list widens and grows, the status line moves down.
  HWND strip = GetDlgItem(main, IDC_ANIMATION), find = GetDlgItem(main, IDC_FIND), status = GetDlgItem(main, IDC_STATUS_LINE);
  const RECT s0 = rectIn(main, strip), f0 = rectIn(main, find), l0 = rectIn(main, list), st0 = rectIn(main, status),
             t0 = rectIn(main, GetDlgItem(main, IDC_TITLE));
  EXPECT_EQ(IsWindowVisible(strip) != FALSE, s0.right - s0.left >= 8);
  EXPECT_EQ(textOf(strip), "") << "no banner address configured: no banner file";
  RECT w0;
  GetWindowRect(main, &w0);
  SetWindowPos(main, nullptr, 0, 0, w0.right - w0.left + 120, w0.bottom - w0.top + 60, SWP_NOMOVE | SWP_NOZORDER);
  pump(100);
  const RECT s1 = rectIn(main, strip), f1 = rectIn(main, find), l1 = rectIn(main, list), st1 = rectIn(main, status),
             t1 = rectIn(main, GetDlgItem(main, IDC_TITLE));
  EXPECT_EQ(f1.left - f0.left, 120);
  EXPECT_EQ(f1.top, f0.top);
  EXPECT_EQ(s1.right - s0.right, 120);
  EXPECT_EQ(s1.left, s0.left);
  EXPECT_EQ(l1.right - l0.right, 120);
  EXPECT_EQ(l1.bottom - l0.bottom, 60);
  EXPECT_EQ(l1.top, l0.top);
  EXPECT_EQ(st1.top - st0.top, 60);
  EXPECT_EQ(t1.left, t0.left);  // left of the strip and above the list: stays
  EXPECT_EQ(t1.right, t0.right);
  EXPECT_TRUE(IsWindowVisible(strip));
  // Narrower than 8 pixels the strip hides.
  GetWindowRect(main, &w0);
  SetWindowPos(main, nullptr, 0, 0, w0.right - w0.left - (s1.right - s1.left) + 4, w0.bottom - w0.top,
               SWP_NOMOVE | SWP_NOZORDER);
  pump(100);
  EXPECT_FALSE(IsWindowVisible(strip));
  EXPECT_LT(rectIn(main, strip).right - rectIn(main, strip).left, 8);
  // Left larger than the template, to be restored so.
  GetWindowRect(main, &w0);
  SetWindowPos(main, nullptr, 0, 0, w0.right - w0.left + 150, w0.bottom - w0.top + 40, SWP_NOMOVE | SWP_NOZORDER);
  pump(100);
  RECT windowAtExit, clientAtExit;
  GetWindowRect(main, &windowAtExit);
  GetClientRect(main, &clientAtExit);
  const int closeGap = clientAtExit.right - rectIn(main, find).right;
  const int listRightAtExit = rectIn(main, list).right;

  // Result tabs: an empty tab is relabelled; with rows everywhere a new tab and list appear.
  EXPECT_EQ(sx::prepareSearchList(main, "사랑"), list);
  EXPECT_EQ(tabLabels(tabs), std::vector<std::string>{"사랑"});
  sx::insertRow(list, -1, "[HDD] 음악");
  HWND second = sx::prepareSearchList(main, "이별");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, list);
  EXPECT_EQ(tabLabels(tabs), (std::vector<std::string>{"사랑", "이별"}));
  EXPECT_EQ(GetDlgItem(main, IDC_RESULT_LIST), second);
  EXPECT_EQ(GetWindowLongPtrW(list, GWLP_ID), -1);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(textOf(GetDlgItem(main, IDC_SEARCH_TEXT)), "이별");
  // The same label again reuses its tab and clears it.
  EXPECT_EQ(sx::prepareSearchList(main, "사랑"), list);
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  EXPECT_EQ(GetDlgItem(main, IDC_RESULT_LIST), list);
  EXPECT_EQ(textOf(GetDlgItem(main, IDC_FOUND_COUNT)), "0");
  // Closing the empty current tab (its close icon posts CMD_CLOSE_TAB with the index) needs no answer.
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_CLOSE_TAB, 0), 0);
  pump(100);
  EXPECT_EQ(tabLabels(tabs), std::vector<std::string>{"이별"});
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(GetDlgItem(main, IDC_RESULT_LIST), second);
  EXPECT_TRUE(IsWindowVisible(second));
  // The single empty tab keeps its list and goes back to its first label.
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_CLOSE_TAB, 0), 0);
  pump(100);
  EXPECT_EQ(tabLabels(tabs), std::vector<std::string>{"찾은결과"});
  EXPECT_TRUE(IsWindow(second));

  // Keys in the list: Insert selects every row, Delete removes the selected rows; neither while
  // a search fills that list, and its tab cannot be closed then either (no question is asked).
  for (const char* row : {"a", "b", "c"}) sx::insertRow(second, -1, row);
  sx::selectRow(second, 0);
  SendMessageW(second, WM_KEYDOWN, VK_INSERT, 0);
  EXPECT_EQ(sx::selectedRows(second).size(), 3u);
  sx::ResultTabs& model = sx::mainState().resultTabs;
  model.setFilling(sx::listKey(second));
  SendMessageW(second, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(ListView_GetItemCount(second), 3);
  std::atomic<bool> boxAppeared{false};
  const std::wstring boxTitle = sx::toWide(textOf(main));  // not from the watcher: main's thread waits for it
  sxtest::ModalGuard guard({main});
  std::thread watcher([&] {
    for (int i = 0; i < 30; ++i) {
      Sleep(50);
      if (HWND box = FindWindowW(L"#32770", boxTitle.c_str())) {
        boxAppeared = true;
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
      }
    }
    if (guard.closeLeftovers() > 0) boxAppeared = true;  // one that came late
  });
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_CLOSE_TAB, 0), 0);
  pump(300);
  watcher.join();
  EXPECT_FALSE(boxAppeared);
  EXPECT_EQ(ListView_GetItemCount(second), 3);
  model.setFilling(sx::ResultTabs::kNoList);
  sx::selectRow(second, 1);
  SendMessageW(second, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(ListView_GetItemCount(second), 2);
  EXPECT_EQ(sx::cellText(second, 1, 0), "c");
  sx::deleteAllRows(second);

  // A worker's notice: shown, its counted text freed, the named control focused.
  {
    const long before = sx::outstandingBlocks();
    char* text = static_cast<char*>(sx::allocCounted(64));
    std::strcpy(text, "찾는 파일이 하나도 없습니다");
    std::atomic<bool> shown{false};
    std::thread closer([&] {
      for (int i = 0; i < 60 && !shown; ++i) {
        Sleep(50);
        if (HWND box = FindWindowW(L"#32770", boxTitle.c_str())) {
          shown = true;
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
      }
      guard.closeLeftovers();
    });
    PostMessageW(main, sx::kMsgWorkerNotice, IDC_SEARCH_METHOD, reinterpret_cast<LPARAM>(text));
    pump(500);
    closer.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(sx::outstandingBlocks(), before);
    EXPECT_EQ(GetFocus(), GetDlgItem(main, IDC_SEARCH_METHOD));
  }

  // Exit: no worker runs, so no dialog; the form is saved, the locks and the window go.
  SetDlgItemTextW(main, IDC_TITLE, sx::toWide("봄날").c_str());
  EXPECT_TRUE(fixture.exitAndWait());
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(sx::mainWindow(), nullptr);
  EXPECT_EQ(sx::downloadManager(), nullptr);
  EXPECT_EQ(sx::serverLog(), nullptr);
  EXPECT_EQ(sx::songTextCache(), nullptr);
  EXPECT_TRUE(sx::shellFlags().exitCommitted);
  EXPECT_EQ(settings.value("SonarixCtrlData", "90").value_or(""), "봄날");
  EXPECT_EQ(settings.value("SonarixCtrlData", "100").value_or(""), "1");
  EXPECT_TRUE(settings.value("DlgPos", "Sonarix104").has_value());
  EXPECT_TRUE(settings.value("DlgPos", "Sonarix").has_value());

  // Opened again at the remembered size, the children follow that size as well.
  main = fixture.open();
  ASSERT_NE(main, nullptr);
  RECT w2, c2;
  GetWindowRect(main, &w2);
  GetClientRect(main, &c2);
  EXPECT_EQ(w2.right - w2.left, windowAtExit.right - windowAtExit.left);
  EXPECT_EQ(w2.bottom - w2.top, windowAtExit.bottom - windowAtExit.top);
  const RECT f2 = rectIn(main, GetDlgItem(main, IDC_FIND));
  EXPECT_EQ(c2.right - f2.right, closeGap);
  EXPECT_EQ(rectIn(main, GetDlgItem(main, IDC_RESULT_LIST)).right, listRightAtExit);
  EXPECT_TRUE(fixture.exitAndWait());
}

// The window's pixels on the screen, as the user sees them (32-bit rows).
std::vector<unsigned> screenPixels(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  std::vector<unsigned> pixels(static_cast<const unsigned*>(bits), static_cast<const unsigned*>(bits) + width * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::vector<RECT> childRects(HWND main) {
  std::vector<RECT> out;
  for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(rectIn(main, c));
  return out;
}

bool sameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!EqualRect(&a[i], &b[i])) return false;
  return true;
}

void sizeWindow(HWND main, int width, int height) {
  SetWindowPos(main, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  pump(300);
}

// Shrinking far below the controls and enlarging again gives back the same controls and the same
// pixels (moved controls are repainted); below the minimum nothing overlaps and rows still show.
TEST(MainWindow, ResizingKeepsTheLayoutAndRepaintsAndStopsAtTheMinimum) {
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
  sxtest::TempFolder folder("mainsize");
  sx::Settings settings(folder.file("sonarix.INI"));
  sxtest::MainWindowFixture fixture(settings);
  HWND main = fixture.open();
  ASSERT_NE(main, nullptr);
  SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
  pump(300);
  // The caret starts in the (general) search box.
  HWND searchBox = GetDlgItem(main, IDC_SEARCH_TEXT);
  EXPECT_TRUE(GetFocus() == searchBox || IsChild(searchBox, GetFocus()));
  SetFocus(GetDlgItem(main, IDC_CLOSE));  // no blinking caret in the pictures
  pump(500);
  RECT w0{};
  GetWindowRect(main, &w0);
  const int width = w0.right - w0.left, height = w0.bottom - w0.top;
  const std::vector<RECT> rects0 = childRects(main);
  const std::vector<unsigned> pixels0 = screenPixels(main);

  // Wider first, so every control moves and needs repainting, then tiny, then back.
  sizeWindow(main, width + 200, height + 100);
  sizeWindow(main, 190, 140);
  sizeWindow(main, 60, 40);
  sizeWindow(main, width, height);
  EXPECT_TRUE(sameRects(childRects(main), rects0)) << "the layout comes back";
  const std::vector<unsigned> pixels1 = screenPixels(main);
  ASSERT_EQ(pixels1.size(), pixels0.size());
  size_t differing = 0;
  for (size_t i = 0; i < pixels0.size(); ++i) differing += (pixels0[i] & 0xFFFFFF) != (pixels1[i] & 0xFFFFFF);
  EXPECT_LT(differing, pixels0.size() / 200) << "stale paint: " << differing << " of " << pixels0.size() << " pixels";

  // The minimum the window offers; a smaller size forced on it keeps the minimum's layout.
  MINMAXINFO limits{};
  SendMessageW(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  sizeWindow(main, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
  const std::vector<RECT> atMinimum = childRects(main);
  sizeWindow(main, limits.ptMinTrackSize.x - 80, limits.ptMinTrackSize.y - 60);
  EXPECT_TRUE(sameRects(childRects(main), atMinimum));
  sizeWindow(main, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
  // The visible controls do not overlap (the tab control holds the list by design).
  std::vector<std::pair<HWND, RECT>> shown;
  for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && c != GetDlgItem(main, IDC_RESULT_TABS)) shown.push_back({c, rectIn(main, c)});
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &shown[i].second, &shown[j].second))
          << GetDlgCtrlID(shown[i].first) << " overlaps " << GetDlgCtrlID(shown[j].first);
    }
  EXPECT_GE(SendMessageW(GetDlgItem(main, IDC_RESULT_LIST), LVM_GETCOUNTPERPAGE, 0, 0), 3);

  // A tab relabelled with a shorter label shows just that: drawing the strip afresh changes nothing.
  sizeWindow(main, width, height);
  HWND tabs = GetDlgItem(main, IDC_RESULT_TABS);
  ASSERT_NE(sx::prepareSearchList(main, "아주 길고 긴 검색어의 탭 이름"), nullptr);
  pump(300);
  ASSERT_NE(sx::prepareSearchList(main, "짧다"), nullptr);
  pump(300);
  const std::vector<unsigned> relabelled = screenPixels(tabs);
  RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pump(300);
  EXPECT_TRUE(screenPixels(tabs) == relabelled) << "the longer label's end stayed";

  EXPECT_TRUE(fixture.exitAndWait());
}

}  // namespace
