// List-view helpers of the dialogs: columns with remembered widths, rows and cell texts,
// selection.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

// Inserts the columns of list control listId of dialog: headers is a list of NUL-separated texts
// ending with an empty one ("이름\0크기\0"), widths are in horizontal dialog units, alignments are
// LVCFMT_LEFT / LVCFMT_RIGHT / LVCFMT_CENTER (null: all left). Turns on full-row selection, then
// restores the widths saved under the dialog's name. Returns the number of columns.
int addListColumns(HWND dialog, int listId, const char* headers, const int* widths, const int* alignments);
// Saves the column widths (when the dialog closes); only written when one differs.
bool saveListColumns(HWND dialog, int listId);

// Inserts a row at index (item number; past the end or -1 appends) with the first cell's text
// and a number of the caller's. Returns the row's index, or -1.
int insertRow(HWND list, int index, std::string_view text, LPARAM data = 0);
bool setCellText(HWND list, int row, int column, std::string_view text);
// The cell's text cut into out (size bytes) at a character boundary; returns the bytes copied.
size_t getCellText(HWND list, int row, int column, char* out, size_t size);
std::string cellText(HWND list, int row, int column);

// Selects row (only it when exclusive) and makes it the focused, visible row.
void selectRow(HWND list, int row, bool exclusive = true);
void selectAllRows(HWND list);
std::vector<int> selectedRows(HWND list);
// Deletes the selected rows and selects the row that followed the last of them. Returns how many
// were deleted.
int deleteSelectedRows(HWND list);
void deleteAllRows(HWND list);

}  // namespace sx
