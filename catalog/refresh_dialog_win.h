// The refresh dialog (resource 11, "RefreshDrv") and the list-build wait (resource 24): the
// locations of the main window's current group, built into catalogue lists on the build thread.
#pragma once
#include <windows.h>

namespace sx {

// Controls of dialog 11.
constexpr int kRefreshList = 100;       // multi-select list of the group's locations
constexpr int kRefreshSelectAll = 101;  // "모두선택(&A)"
constexpr int kRefreshRebuild = 102;    // "새로작성": no reuse of previous lists

// Posted by the build thread to the main window: a new status text waits (showListProgress).
constexpr UINT kMsgListProgress = WM_APP + 101;

// Commands 31 and 79: while a build runs only the wait dialog; else the refresh dialog, which in
// automatic mode builds every location of the group at once. The focus goes back to "찾기".
void runRefreshCommand(HWND main, bool automatic, bool rebuild);

// Dialog 11, modal over main. True when a build was started.
bool openRefreshDialog(HWND main, bool automatic, bool rebuild);

// Dialog 24, modal over owner: "중단하기" asks the build to stop; the dialog closes itself once the
// build has ended (polled every 100 ms). Returns at once when no build runs.
void showListBuildWait(HWND owner);

// kMsgListProgress: the latest text of the build thread goes into the status line (116).
void showListProgress(HWND main);

}  // namespace sx
