#include "net/down_status_win.h"

#include <commctrl.h>

#include <map>
#include <memory>

#include "core/process_win.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "net/down_status.h"
#include "net/download_manager_win.h"
#include "net/download_settings.h"
#include "net/power_off.h"
#include "net/res/down_status_ids.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/listview_win.h"
#include "wingui/menu_win.h"
#include "wingui/message_box_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshPeriod = 1000;
constexpr int kMinimumWidth = 240, kMinimumHeight = 110;  // dialog units
// Header texts divided by NULs, with an empty text at the end. Headers, widths and alignments must
// keep the order of DownStatusColumn, because cells are written and sorted by that index.
constexpr const char kHeaders[] = "서버\0파일명\0속도\0받은비율\0남은시간\0상태\0";
constexpr int kWidths[] = {46, 100, 34, 38, 34, 70};
constexpr int kAlignments[] = {LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_LEFT};
constexpr const char* kChoosePauseText = "일시정지할 항목을 선택하세요";
constexpr const char* kNoFolderText = "받을 폴더가 정해지지 않았습니다";

// Per-window data, owned by the dialog once it has been created. slots stays empty until the
// dialog has been entered in the table of modeless dialogs.
struct WindowState {
  DownStatusOptions options;
  ModelessSlots slots;
};

HWND gOpen = nullptr;

HWND listOf(HWND dialog) { return GetDlgItem(dialog, IDC_DOWN_LIST); }

// Reads back the item id stored as the row's lParam. The structure starts zeroed, so a failed read
// gives 0.
int rowId(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return static_cast<int>(item.lParam);
}

std::vector<int> rowIds(HWND list) {
  std::vector<int> ids;
  for (int row = 0, rows = ListView_GetItemCount(list); row < rows; ++row) ids.push_back(rowId(list, row));
  return ids;
}

std::vector<int> selectedIds(HWND dialog) {
  HWND list = listOf(dialog);
  std::vector<int> ids;
  for (int row : selectedRows(list)) ids.push_back(rowId(list, row));
  return ids;
}

void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Brings the rows into line with the queue: drops rows whose item is gone, adds blank rows for new
// items, then fills in the texts. With no manager the item list is empty, so every row goes. The
// sort order is not applied again here; it changes only on a header click.
void refresh(HWND dialog) {
  const auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  HWND list = listOf(dialog);
  DownloadManager* manager = downloadManager();
  // The shared pointers in this copy keep the items alive while their texts are read, even if the
  // queue lets go of them meanwhile.
  const auto items = manager ? manager->queue().items() : std::vector<std::shared_ptr<DownloadItem>>{};
  std::vector<int> itemIds;
  for (const auto& item : items) itemIds.push_back(item->id);
  const DownStatusRefresh plan = planRefresh(rowIds(list), itemIds);
  for (int row : plan.dropRows) ListView_DeleteItem(list, row);
  for (int id : plan.addIds) insertRow(list, -1, "", id);
  for (const auto& item : items) {
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = item->id;
    // The row is looked up by id because a sorted list no longer follows queue order. The start
    // value -1 searches from the top, and a negative result means that the item has no row.
    const int row = static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    if (row < 0) continue;
    const DownStatusRow texts = downStatusRow(*item, state ? state->options.copySubDirLevel : 1);
    for (int column = 0; column < kDownStatusColumns; ++column) {
      // Unchanged cells are left alone, so the list does not flicker every second.
      if (cellText(list, row, column) != texts.cells[static_cast<size_t>(column)])
        setCellText(list, row, column, texts.cells[static_cast<size_t>(column)]);
    }
  }
  // Another window may change the power-off option.
  check(dialog, IDC_POWER_OFF_OPTION, powerOff().option());
}

// What the sort callback needs: the column and a copy of its texts.
struct SortContext {
  int column;
  std::map<int, std::string> cells;  // by item id
};

// LVM_SORTITEMS hands over the rows' lParam values, that is item ids, not row numbers. at() throws
// on an unknown id, so sortBy must have stored a cell for each row first.
int CALLBACK compareRows(LPARAM a, LPARAM b, LPARAM context) {
  const auto* sort = reinterpret_cast<const SortContext*>(context);
  return compareDownStatusCells(sort->column, sort->cells.at(static_cast<int>(a)), sort->cells.at(static_cast<int>(b)),
                                [](std::string_view x, std::string_view y) {
                                  return lstrcmpW(toWide(x).c_str(), toWide(y).c_str());
                                });
}

// Cell texts are collected before sorting starts, as rows move during it. The comparison has no
// direction, so a second click on the same header sorts the same way again.
void sortBy(HWND dialog, int column) {
  if (column < 0 || column >= kDownStatusColumns) return;
  HWND list = listOf(dialog);
  SortContext sort{column, {}};
  for (int row = 0, rows = ListView_GetItemCount(list); row < rows; ++row) sort.cells[rowId(list, row)] = cellText(list, row, column);
  SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&sort), reinterpret_cast<LPARAM>(compareRows));
}

void message(HWND dialog, const char* text) { messageBox(dialog, text, MB_OK | MB_ICONEXCLAMATION); }

// The selected rows' items; with none, the user is told to pick some.
std::vector<int> selectionOr(HWND dialog, const char* text) {
  std::vector<int> ids = selectedIds(dialog);
  if (ids.empty()) message(dialog, text);
  return ids;
}

// The deletion questions: Yes, No (preselected) or Cancel.
int askDeletePartial(HWND dialog, const char* text) {
  return messageBox(dialog, text, MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION);
}

// Ids rather than row numbers are held while the question is open, since the timer may refresh the
// list meanwhile; items that have gone by then are skipped. The refresh afterwards shows the
// result without waiting for the next tick.
void cancelSelected(HWND dialog, DownloadManager& manager) {
  const std::vector<int> ids = selectionOr(dialog, kChooseDeleteText);
  if (ids.empty()) return;
  const int answer = askDeletePartial(dialog, kAskDeletePartialText);
  if (answer == IDCANCEL) return;
  cancelDownloads(manager, ids, answer == IDYES, downloadSettings().deleteDownloadOk != 0);
  refresh(dialog);
}

// An empty queue ends this before any question. There is no refresh here, so the rows change with
// the next timer tick.
void stopAll(HWND dialog, DownloadManager& manager) {
  if (manager.queue().empty()) return;
  const int answer = askDeletePartial(dialog, kAskStopAllText);
  if (answer == IDCANCEL) return;
  stopAllDownloads(manager, answer == IDYES);
}

// Checks run from cheap to final: a selection, a running player, then items still in the queue. An
// unset playerRunning counts as not running.
void handToPlayer(HWND dialog, DownloadManager& manager, bool play) {
  const auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  const std::vector<int> ids = selectionOr(dialog, kChoosePlayText);
  if (ids.empty()) return;
  if (!state || !state->options.playerRunning || !state->options.playerRunning()) {
    message(dialog, kStartPlayerText);
    return;
  }
  const auto items = itemsOf(manager, ids);
  if (items.empty()) return;
  // The question appears only if some item is still received into a working file that can be
  // renamed later. A No does not stop the command: the items are handed over with working false.
  const bool working = stillReceiving(items) && messageBox(dialog, kPlayWorkingQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (!manager.handToPlayer(items, play, working)) message(dialog, kPlayerSilentText);
}

// Takes a member pointer, so one function serves both check boxes. It changes the setting in
// memory and writes it under "Config" as 0 or 1, so the choice takes effect at once and is also
// stored.
void storeOption(int DownloadSettings::*field, const char* key, bool on) {
  downloadSettings().*field = on ? 1 : 0;
  toolkitSettings().writeInts("Config", key, on ? 1 : 0);
}

void openDownloadFolder(HWND dialog) {
  const std::string& folder = downloadSettings().downloadFolder;
  if (!folder.empty())
    openWithAssociatedProgram(dialog, folder);
  else
    message(dialog, kNoFolderText);
}

// Commands come in two groups: the first switch handles those that work without a download
// manager, the second those that need one. False tells statusProc that the command was not
// handled.
bool onCommand(HWND dialog, int id) {
  DownloadManager* manager = downloadManager();
  switch (id) {
    case IDCANCEL:
    case IDOK:
      DestroyWindow(dialog);
      return true;
    case IDC_DELETE_DONE:
      storeOption(&DownloadSettings::deleteDownloadOk, "DeleteDownloadOk", checked(dialog, id));
      return true;
    case IDC_OPEN_FOLDER_OPTION:
      storeOption(&DownloadSettings::openDownFolder, "OpenDownFolder", checked(dialog, id));
      return true;
    case IDC_POWER_OFF_OPTION:
      powerOff().setOption(checked(dialog, id));
      return true;
    case IDC_OPEN_FOLDER:
      openDownloadFolder(dialog);
      return true;
    default:
      break;
  }
  // Everything below dereferences manager, so a new command that uses it belongs after this check.
  if (!manager) return false;
  switch (id) {
    case IDC_DELETE_SELECTED:
    case IDC_CANCEL_DOWN:
      cancelSelected(dialog, *manager);
      return true;
    case IDC_PAUSE_DOWN: {
      const std::vector<int> ids = selectionOr(dialog, kChoosePauseText);
      if (ids.empty()) return true;
      pauseDownloads(*manager, ids, downloadSettings().deleteDownloadOk != 0);
      refresh(dialog);
      return true;
    }
    case IDC_DELETE_ALL:
      stopAll(dialog, *manager);
      return true;
    case IDC_RETRY_DOWN: {
      const std::vector<int> ids = selectionOr(dialog, kChooseRetryText);
      if (ids.empty()) return true;
      retryDownloads(*manager, ids);
      refresh(dialog);
      return true;
    }
    case IDC_PLAY_DOWN:
    case IDC_ENQUEUE_DOWN:
      handToPlayer(dialog, *manager, id == IDC_PLAY_DOWN);
      return true;
    default:
      return false;
  }
}

bool onNotify(HWND dialog, const NMHDR* header) {
  if (header->idFrom != IDC_DOWN_LIST) return false;
  switch (header->code) {
    case LVN_COLUMNCLICK:
      sortBy(dialog, reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
      return true;
    case LVN_KEYDOWN:
      // Posted rather than called, so the list finishes its key handling before a question box
      // opens. Delete then takes the same path as the cancel button.
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE)
        PostMessageW(dialog, WM_COMMAND, IDC_CANCEL_DOWN, 0);
      return true;
    case NM_RCLICK:
      popupMenu(dialog, IDM_DOWN_STATUS, false);
      return true;
    default:
      return false;
  }
}

// Moves and stretches the controls after a size change; clientSizeChange decides whether there is
// anything to do. The dividing lines come from where the list and the close button stand now, in
// screen coordinates, so they must be read before applyResize moves them.
void layout(HWND dialog, WPARAM wParam, LPARAM lParam) {
  int dx = 0, dy = 0;
  if (!clientSizeChange(dialog, wParam, lParam, &dx, &dy)) return;
  RECT list{}, close{};
  GetWindowRect(listOf(dialog), &list);
  GetWindowRect(GetDlgItem(dialog, IDCANCEL), &close);
  // The list spans both anchors and grows; the close button lies right of the seam.
  applyResize(dialog, close.left - 1, list.top + 1, dx, dy);
  InvalidateRect(dialog, nullptr, TRUE);
}

INT_PTR CALLBACK statusProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, msg, wParam, true);
  // Null for messages that arrive before WM_INITDIALOG has filled the slot, and still null in this
  // variable during WM_INITDIALOG itself.
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      // Must precede refresh, which reads the slot afresh; without it the first fill would use
      // folder level 1 instead of the caller's option. refresh also sets the power-off check box,
      // so only the other two are set here.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      addListColumns(dialog, IDC_DOWN_LIST, kHeaders, kWidths, kAlignments);
      check(dialog, IDC_DELETE_DONE, downloadSettings().deleteDownloadOk != 0);
      check(dialog, IDC_OPEN_FOLDER_OPTION, downloadSettings().openDownFolder != 0);
      refresh(dialog);
      SetTimer(dialog, kRefreshTimer, kRefreshPeriod, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == kRefreshTimer) refresh(dialog);
      return TRUE;
    case WM_GETMINMAXINFO:
      setMinimumSize(reinterpret_cast<MINMAXINFO*>(lParam), kMinimumWidth, kMinimumHeight);
      return TRUE;
    case WM_SIZE:
      layout(dialog, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      return onCommand(dialog, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      return onNotify(dialog, reinterpret_cast<NMHDR*>(lParam)) ? TRUE : FALSE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    // The list control still exists at this point, so its columns can be saved; by WM_NCDESTROY
    // the child windows are gone.
    case WM_DESTROY:
      KillTimer(dialog, kRefreshTimer);
      saveListColumns(dialog, IDC_DOWN_LIST);
      break;
    case WM_NCDESTROY:
      // A dialog that the table refused never became gOpen, so only a matching handle is cleared.
      if (gOpen == dialog) gOpen = nullptr;
      if (state) {
        // remove is set only for a dialog that was entered in the table. The slot is cleared
        // before the state is deleted, so a later read finds null instead of a freed pointer.
        if (state->slots.remove) state->slots.remove(dialog);
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        delete state;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

// If a window is already open it is shown, restored if minimized, and the new slots and options
// are ignored.
HWND openDownStatusWindow(HWND owner, const ModelessSlots& slots, DownStatusOptions options) {
  if (gOpen && IsWindow(gOpen)) {
    ShowWindow(gOpen, SW_SHOWNORMAL);
    SetForegroundWindow(gOpen);
    return gOpen;
  }
  auto state = std::make_unique<WindowState>(WindowState{std::move(options), ModelessSlots{}});
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DOWN_STATUS), owner, statusProc,
                                   reinterpret_cast<LPARAM>(state.get()));
  if (!dialog) return nullptr;
  WindowState* kept = state.release();  // the window frees it at WM_NCDESTROY
  // kept->slots is filled only after add succeeds. When the table refuses the dialog, destroying
  // it frees the state through WM_NCDESTROY without calling remove for an entry that was never
  // made.
  if (slots.add && !slots.add(dialog)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  kept->slots = slots;
  gOpen = dialog;
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

HWND downStatusWindow() { return gOpen && IsWindow(gOpen) ? gOpen : nullptr; }

}  // namespace sx
