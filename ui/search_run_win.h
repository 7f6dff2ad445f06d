// The search command of the main window: starts the search thread over the current result list
// and ends it in the window; the result list's icons and its sorting by a column.
#pragma once
#include <windows.h>

namespace sx {

// Sent (not posted) by the search thread to the main window, handled on the window's thread:
// wParam kSearchRows with a batch of found rows for the list the search fills, or kSearchEnded,
// the thread's last use of the window, with its outcome.
constexpr UINT kMsgSearchThread = WM_APP + 102;
constexpr WPARAM kSearchRows = 0;
constexpr WPARAM kSearchEnded = 1;

// Command 1 when no search runs: validates the form, picks the result tab and starts the thread.
void startSearch(HWND dialog);
// typed: started by typing, so a form that is not ready yet is passed over without a word, and
// the end shows no box and adds nothing to the history.
void startSearch(HWND dialog, bool typed);

// "입력하면서 찾기" (setting Config/SearchAsYouType, off by default): each change of the general
// search box stops a running search and starts the timer; kTypedSearchDelay after the last
// change the general search runs, once the stopped one has ended.
constexpr const char* kSearchAsYouTypeSetting = "SearchAsYouType";
void onSearchTyped(HWND dialog);
void onTypedSearchTimer(HWND dialog);
// kMsgSearchThread.
void onSearchThreadMessage(HWND dialog, WPARAM wParam, LPARAM lParam);

// A result row's number (its item data) carries this bit when its file has no version-1 tag and
// the main columns show the version-2 values, so the tag view leaves its version-1 fields empty.
constexpr LPARAM kRowWithoutVersion1 = LPARAM{1} << 40;
bool rowWithoutVersion1(HWND list, int row);

// The 16 x 16 media icons of the result rows, shared by every result list.
void attachResultIcons(HWND list);
// Column click: sorts the list by the column, ascending; a second click on the same column
// reverses the order. The header's arrow shows the sorted column and its direction.
void sortResultList(HWND list, int column);
// A list filled again is in no column's order.
void clearSortArrow(HWND list);

}  // namespace sx
