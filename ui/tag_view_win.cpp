// The tag view: every column of the first selected result row, as the catalogue holds it. It
// reads nothing from the disk.
#include <windows.h>

#include <memory>

#include "core/wintext_win.h"
#include "ui/main_window_win.h"
#include "ui/res/actions_ids.h"
#include "ui/result_actions_win.h"
#include "ui/search_run_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/listview_win.h"
#include "wingui/modeless_table.h"

namespace sx {

namespace {

constexpr int kMinimumWidth = 322, kMinimumHeight = 200;  // dialog units
constexpr char kNoRowText[] = "파일을 선택하세요";

HWND gTagView = nullptr;

// The version-1 fields of the view: columns 3 (track) to 9 (comment).
constexpr size_t kFirstVersion1Column = 3, kLastVersion1Column = 9;

// A file without a version-1 tag shows version-2 values in the list's main columns; its
// version-1 fields here stay empty.
void showRow(HWND view, HWND list, int index) {
  const ResultRow row = resultRow(list, index);
  const bool withoutVersion1 = rowWithoutVersion1(list, index);
  for (size_t column = 0; column < kTagViewControls.size(); ++column) {
    const bool blank = withoutVersion1 && column >= kFirstVersion1Column && column <= kLastVersion1Column;
    SetDlgItemTextW(view, kTagViewControls[column], blank ? L"" : toWide(tagViewText(row[column])).c_str());
  }
}

// The right column's edits and the comments grow; the left column keeps its width.
void layout(HWND view, WPARAM wParam, LPARAM lParam) {
  int dx = 0, dy = 0;
  // The call also stores the new client size, so it has to run on each WM_SIZE; skipping one would
  // make the next difference too large.
  if (!clientSizeChange(view, wParam, lParam, &dx, &dy)) return;
  RECT right{}, comment{};
  GetWindowRect(GetDlgItem(view, IDC_TAG_V2_TITLE), &right);
  GetWindowRect(GetDlgItem(view, IDC_TAG_V2_COMMENT), &comment);
  // The anchors stay in screen coordinates because applyResize compares them with the children's
  // screen rectangles.
  applyResize(view, right.left + 1, comment.top + 1, dx, dy);
  // applyResize moves the children without redrawing them, so the whole view is repainted here.
  InvalidateRect(view, nullptr, TRUE);
}

INT_PTR CALLBACK tagViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs before the switch: on WM_INITDIALOG the hook restores the saved place and, meanwhile,
  // sends WM_GETMINMAXINFO back into this procedure for the minimum size.
  dialogHook(view, message, wParam, true);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_GETMINMAXINFO:
      setMinimumSize(reinterpret_cast<MINMAXINFO*>(lParam), kMinimumWidth, kMinimumHeight);
      return TRUE;
    case WM_SIZE:
      layout(view, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
        // A modeless dialog ends with DestroyWindow; EndDialog is for modal ones.
        DestroyWindow(view);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(view);
      return TRUE;
    case WM_NCDESTROY:
      // The last message a window gets, whichever way it was destroyed, so both records of the
      // handle are dropped here.
      modelessTable().remove(view);
      if (gTagView == view) gTagView = nullptr;
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

HWND tagViewWindow() { return gTagView && IsWindow(gTagView) ? gTagView : nullptr; }

void refreshTagView(HWND list) {
  HWND view = tagViewWindow();
  if (!view || !list) return;
  const std::vector<int> rows = selectedRows(list);
  if (!rows.empty()) showRow(view, list, rows.front());
}

HWND openTagView(HWND owner, HWND list) {
  const std::vector<int> rows = list ? selectedRows(list) : std::vector<int>{};
  if (rows.empty()) {
    mainMessage(kNoRowText);
    return nullptr;
  }
  if (HWND view = tagViewWindow()) {
    refreshTagView(list);
    ShowWindow(view, SW_SHOWNORMAL);
    SetForegroundWindow(view);
    return view;
  }
  HWND view = static_cast<HWND>(modelessTable().open([&]() -> ModelessTable::Handle {
    return CreateDialogParamW(programInstance(), MAKEINTRESOURCEW(IDD_TAG_VIEW), owner, tagViewProc, 0);
  }));
  if (!view) return nullptr;
  gTagView = view;
  showRow(view, list, rows.front());
  ShowWindow(view, SW_SHOW);
  return view;
}

void closeTagView() {
  if (HWND view = tagViewWindow()) DestroyWindow(view);
}

}  // namespace sx
