// The folder column of the result lists: a long folder elided in its middle so that the drive
// and the last folder stay readable, and the whole folder as the tip of its cell.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/result_folder_cells_win.h"
#include "wingui/listview_win.h"

namespace {

int textWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

TEST(ResultFolderCells, LongFoldersKeepTheDriveAndTheLastFolder) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring folder = L"Z:\\TMP\\PYTEST-OF-ROOT\\PYTEST-32\\DEMO0\\MUSIC\\팝\\";
  const struct {
    int width;
    bool whole;
  } cases[] = {{textWidth(dc, folder) + 4, true}, {textWidth(dc, folder) / 2, false}, {90, false}};
  for (const auto& c : cases) {
    const std::wstring shown = sx::fittedFolderText(dc, folder, c.width);
    if (c.whole) {
      EXPECT_EQ(shown, folder);
      continue;
    }
    EXPECT_EQ(shown.rfind(L"Z:\\", 0), 0u) << c.width;
    EXPECT_GE(shown.size(), 6u);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"\\팝\\") << c.width;
    EXPECT_NE(shown.find(L"..."), std::wstring::npos) << c.width;
    EXPECT_LE(textWidth(dc, shown), c.width) << c.width;
  }
  DeleteDC(dc);
}

TEST(ResultFolderCells, TheTipOfAFolderCellIsTheWholeFolder) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 580, 280, parent, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 90;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  sx::attachFolderTips(list);
  ASSERT_EQ(sx::insertRow(list, 0, "[HDD] 음악"), 0);
  const std::string folder = "Z:\\TMP\\PYTEST-OF-ROOT\\PYTEST-32\\DEMO0\\MUSIC\\팝\\";
  sx::setCellText(list, 0, 1, folder);
  sx::setCellText(list, 0, 2, "Blue Hour.mp3");
  auto middleOf = [list](int column) {
    RECT r{};
    r.top = column;
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    return POINT{column == 0 ? r.left + 20 : (r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  EXPECT_EQ(sx::folderTipAt(list, middleOf(1)), L"Z:\\TMP\\PYTEST-OF-ROOT\\PYTEST-32\\DEMO0\\MUSIC\\팝\\");
  EXPECT_EQ(sx::folderTipAt(list, middleOf(2)), L"");
  EXPECT_EQ(sx::folderTipAt(list, POINT{10, 250}), L"") << "below the rows";
  DestroyWindow(parent);
}

}  // namespace
