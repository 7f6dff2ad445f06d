/*
 * Drives list-view controls by window messages: it sets up columns, writes and reads cells, and
 * handles the selection. Rows and selection live in the control, and column widths outlast the
 * dialog in the toolkit settings. addListColumns and saveListColumns reach those widths by the
 * same dialog name and list id, so both must stay the same between runs. saveListColumns reads the
 * live control and has to run before the list is destroyed.
 */
#include "wingui/listview_win.h"

#include <commctrl.h>

#include <cstring>

#include "core/cp949.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/toolkit_settings.h"
#include "wingui/window_positions.h"

namespace sx {

namespace {

int columnCount(HWND list) {
  // A list without a header control counts as having no columns.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

}  // namespace

int addListColumns(HWND dialog, int listId, const char* headers, const int* widths, const int* alignments) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list || !headers) return 0;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  int count = 0;
  // Each step passes a text and its NUL, and an empty text ends the walk: in "A\0BC\0" the texts
  // start at 0 and 2, and the walk stops at 5. widths and alignments, when given, need an entry
  // for each header.
  for (const char* header = headers; *header; header += std::strlen(header) + 1, ++count) {
    // MapDialogRect converts the rectangle in place using the dialog's font. As the left edge is
    // 0, the right edge is then the width in pixels.
    RECT units{0, 0, widths ? widths[count] : 50, 0};
    MapDialogRect(dialog, &units);
    std::wstring text = toWide(header);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = alignments ? alignments[count] : LVCFMT_LEFT;
    column.cx = units.right;
    column.pszText = text.data();
    column.iSubItem = count;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column));
  }
  // Restored only after the inserts, because a width can be set only on a column that exists. An
  // empty result leaves the widths from the template units.
  const std::vector<int> saved = restoreColumnWidths(toolkitSettings(), dialogWindowName(dialog), listId, count);
  for (size_t i = 0; i < saved.size(); ++i)
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(saved[i], 0));
  return count;
}

bool saveListColumns(HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list) return false;
  std::vector<int> widths;
  for (int i = 0, n = columnCount(list); i < n; ++i)
    widths.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0)));
  return saveColumnWidths(toolkitSettings(), dialogWindowName(dialog), listId, widths);
}

int insertRow(HWND list, int index, std::string_view text, LPARAM data) {
  std::wstring wide = toWide(text);
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // With 5 rows, both -1 and 9 become 5, which appends.
  item.iItem = (index < 0 || index > rows) ? rows : index;
  item.pszText = wide.data();
  item.lParam = data;
  // The index comes from the control, since a list with a sorting style may put the row elsewhere.
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool setCellText(HWND list, int row, int column, std::string_view text) {
  std::wstring wide = toWide(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  return SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

std::string cellText(HWND list, int row, int column) {
  // The control cuts a text to the buffer it is given: ask again with more room until it fits.
  for (size_t room = 256; room <= 65536; room *= 4) {
    std::wstring buffer(room, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(room);
    const LRESULT length =
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (length < 0) return {};
    // A length of room - 1 may be a cut text, so it is not accepted: with room 256, a length of
    // 254 is returned and 255 leads to another try with 1024.
    if (static_cast<size_t>(length) + 1 < room) return fromWide(std::wstring_view(buffer.data(), static_cast<size_t>(length)));
  }
  // A text that fills even the largest buffer gives an empty result instead of a cut one.
  return {};
}

size_t getCellText(HWND list, int row, int column, char* out, size_t size) {
  return copyText(out, size, cellText(list, row, column));
}

// row must be a real index, because -1 addresses every row in LVM_SETITEMSTATE.
void selectRow(HWND list, int row, bool exclusive) {
  LVITEMW item{};
  if (exclusive) {
    // state stays 0 while the mask names the selected bit, which clears the selection of all rows.
    // The focus needs no clearing, as only one row can hold it.
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  }
  item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void selectAllRows(HWND list) {
  LVITEMW item{};
  item.state = item.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

std::vector<int> selectedRows(HWND list) {
  std::vector<int> rows;
  // The search starts after the given row, so -1 begins at the first one and the result is in
  // ascending order. deleteSelectedRows relies on that order.
  for (int row = -1;;) {
    row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), MAKELPARAM(LVNI_SELECTED, 0)));
    if (row < 0) break;
    rows.push_back(row);
  }
  return rows;
}

int deleteSelectedRows(HWND list) {
  const std::vector<int> rows = selectedRows(list);
  // From the bottom up, because each deletion moves the rows below it and would make their
  // collected indexes wrong.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(*it), 0);
  // rows.back() below needs at least one row.
  if (rows.empty()) return 0;
  // The row that followed the last deleted one has moved up by the number deleted.
  const int next = rows.back() + 1 - static_cast<int>(rows.size());
  const int left = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // Deleting rows 2 and 4 of 6 gives next = 4 + 1 - 2 = 3, the former row 5. Deleting rows 4 and 5
  // gives 4 with 4 rows left, so the new last row, 3, is selected.
  if (left > 0) selectRow(list, next < left ? next : left - 1);
  return static_cast<int>(rows.size());
}

void deleteAllRows(HWND list) { SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }

}  // namespace sx
