// The result list's icons and its sort by a column on a real list view.
#include <windows.h>

#include <gtest/gtest.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/support/main_window_fixture_win.h"
#include "ui/search_run_win.h"
#include "wingui/listview_win.h"

namespace {

// A bare report list of five columns under an owner window that is never shown, so the list
// functions run against the real control without the main window.
struct ListWindow {
  HWND owner = nullptr;
  HWND list = nullptr;
  ListWindow() {
    // Registers the list view class, which must exist before the list is created below.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    list = CreateWindowExW(0, WC_LISTVIEWW, nullptr, WS_CHILD | LVS_REPORT, 0, 0, 400, 300, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    for (int c = 0; c < 5; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH | LVCF_SUBITEM;
      column.cx = 50;
      column.iSubItem = c;
      SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
  }
  // Destroying the owner also destroys the list, its child window.
  ~ListWindow() { DestroyWindow(owner); }

  // Appends a row; cells needs at least one entry, since the first becomes the item's own text and
  // the others are set as subitems. The icon is stored as a plain index, so it reads back even
  // with no image list attached.
  void add(const std::vector<std::string>& cells, int icon, LPARAM data) {
    // A named, writable copy: pszText is a non-const pointer and must stay valid until the insert
    // message returns.
    std::wstring first = sx::toWide(cells[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = first.data();
    item.iImage = icon;
    item.lParam = data;
    const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (size_t c = 1; c < cells.size(); ++c) sx::setCellText(list, row, static_cast<int>(c), cells[c]);
  }
  LVITEMW item(int row) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = row;
    // Without this mask the control would not report the selected bit in state.
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item;
  }
};

TEST(ResultList, IconsAreSevenSixteenPixelImages) {
  ListWindow w;
  sx::attachResultIcons(w.list);
  HIMAGELIST icons = reinterpret_cast<HIMAGELIST>(SendMessageW(w.list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(icons), 7);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(icons, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  // With this style the list view leaves the image list alive when it is destroyed.
  EXPECT_TRUE(GetWindowLongPtrW(w.list, GWL_STYLE) & LVS_SHAREIMAGELISTS);
}

// Every cell, the icon, the row number and the selection move with their row.
TEST(ResultList, SortMovesWholeRows) {
  ListWindow w;
  w.add({"[HDD] A", "C:\\M\\", "b.mp3", "10", "9 Crimes"}, 0, 0);
  w.add({"[HDD] B", "C:\\N\\", "a.mp3", "2", "10 Years"}, 5, 1);
  w.add({"[HDD] C", "C:\\O\\", "c.mp3", "", "Alpha"}, 6, 2);
  // Selects row B, whose icon 5 and data 1 differ from its neighbours', so a sort that mixes up
  // rows shows.
  sx::selectRow(w.list, 1);

  // Column 3 holds the tracks 10, 2 and empty, so the order A, B, C becomes C, B, A. As plain
  // text, 10 would come before 2.
  sx::sortResultList(w.list, 3);
  EXPECT_EQ(sx::cellText(w.list, 0, 2), "c.mp3");  // empty track first, then 2, then 10
  EXPECT_EQ(sx::cellText(w.list, 1, 0), "[HDD] B");
  EXPECT_EQ(sx::cellText(w.list, 1, 1), "C:\\N\\");
  EXPECT_EQ(sx::cellText(w.list, 1, 4), "10 Years");
  EXPECT_EQ(w.item(1).iImage, 5);
  EXPECT_EQ(w.item(1).lParam, 1);
  EXPECT_EQ(w.item(1).state & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(w.item(0).state & LVIS_SELECTED, 0u);
  EXPECT_EQ(sx::cellText(w.list, 2, 3), "10");

  // Starts from the order C, B, A left by the previous sort and ends at A, B, C, so A's data value
  // 0 is back in row 0.
  sx::sortResultList(w.list, 4);  // titles: 9 before 10 by number, then the text
  EXPECT_EQ(sx::cellText(w.list, 0, 4), "9 Crimes");
  EXPECT_EQ(sx::cellText(w.list, 1, 4), "10 Years");
  EXPECT_EQ(sx::cellText(w.list, 2, 4), "Alpha");
  EXPECT_EQ(w.item(0).lParam, 0);

  // Only columns 0 to 4 exist, so the order of the title sort must remain.
  sx::sortResultList(w.list, 9);  // no such column: nothing moves
  EXPECT_EQ(sx::cellText(w.list, 0, 4), "9 Crimes");
}

}  // namespace
