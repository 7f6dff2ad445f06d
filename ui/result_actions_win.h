// What the user does with the rows of the current result list: play, add, view, tag view, copy
// to the clipboard, copy into a folder, delete, the HTML list, drag; and the player's buttons.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "catalog/result_targets.h"

namespace sx {

// Commands 30, 35, 48, 49, 60, 61, 63, 66, 70, 72, 73, 75, 77 and 78 of the main window.
void onResultAction(HWND dialog, int id);

// LVN_BEGINDRAG of a result list: the selected rows' files as a file list.
void beginResultDrag(HWND dialog, HWND list);
// LVN_ITEMCHANGED of a result list: while the tag view is open a selection change posts 49.
void onResultSelectionChanged(HWND dialog, const NMLISTVIEW* change);

// Command 70 after the folder was chosen: each row's file copied by the shell (with its progress
// and overwrite questions) below folder, keeping the last levels folders of its path; another
// computer's file goes to the download list. count (when given) gets what happened. False when
// the user cancelled or a row could not be handed on.
struct CopyCount {
  int copied = 0;
  int failed = 0;
  std::string firstFailed;  // the source of the first copy that failed
  bool queued = false;      // some rows went to the download list
};
bool copyRowsInto(HWND dialog, const std::vector<ResultRow>& rows, const std::string& folder, int levels,
                  CopyCount* count = nullptr);
// The status line after a copy: "파일 2개를 D:\받음\에 복사했습니다", with the failures and the
// queued rows.
std::string copyReportText(const CopyCount& count, std::string_view folder);

// What finished downloads lead to: their folder opened (OpenDownFolder), their files handed to
// the running player when its play or add was asked for them.
void wireDownloadFinish(HWND dialog);

// The 25 column texts of a list's row.
ResultRow resultRow(HWND list, int row);
std::vector<ResultRow> selectedResultRows(HWND list);

// The operating system's parts of rowTarget for commands of owner: the disc question as a
// message box, network shares connected, the temporary folder for play lists. There is no
// remote server list in this program yet, so remote rows find no server.
TargetServices targetServices(HWND owner);

// A DROPFILES block (Unicode) of the paths for CF_HDROP; null when there is none or no memory.
HGLOBAL makeDropFiles(const std::vector<std::string>& paths);

// The tag view (dialog 43): opened or brought to the front with the first selected row of list,
// refreshed, closed. Null while it is closed.
HWND openTagView(HWND owner, HWND list);
void refreshTagView(HWND list);
void closeTagView();
HWND tagViewWindow();

}  // namespace sx
