// Splitters between two neighbouring controls of a dialog. The dialog procedure passes its
// messages through; the splitter remembers the two sizes under DlgPos ("<name><id>_<id>").
#pragma once
#include <windows.h>

namespace sx {

// Posted to the dialog after a drag; on it each splitter saves its sizes (the message is not
// consumed, so every splitter of the dialog sees it).
constexpr UINT kSplitterMovedMessage = WM_APP + 101;

// Rows: upper above lower, minimums in pixels. On WM_INITDIALOG the stored sizes come back (kept
// within the minimums); a drag over the grip (gripId's rectangle, or the strip between the two)
// draws a tracking bar and on release moves the split. With keepLayout nothing is moved here:
// *change tells the dialog what to apply. *change is 0 unless this message changed the split.
// Returns 1 when the message was consumed.
int splitRows(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int upperId, int lowerId, int upperMinimum,
              int lowerMinimum, bool keepLayout, int* change, int gripId = 0);
// The same with left and right controls, widths and x coordinates.
int splitColumns(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int leftId, int rightId, int leftMinimum,
                 int rightMinimum, bool keepLayout, int* change);

}  // namespace sx
