// The main window's command table: every WM_COMMAND the program gives arrives here.
#include <windows.h>

#include "cast/cast_settings.h"
#include "cast/winamp_win.h"
#include "catalog/cd_dialogs_win.h"
#include "catalog/location_dialogs_win.h"
#include "catalog/refresh_dialog_win.h"
#include "catalog/search_dialogs_win.h"
#include "core/command_ids.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/memory.h"
#include "core/process_win.h"
#include "core/settings.h"
#include "net/down_status_win.h"
#include "net/download_manager_win.h"
#include "net/download_settings.h"
#include "net/power_off_win.h"
#include "ui/commands.h"
#include "ui/main_timers.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/result_actions_win.h"
#include "ui/search_run_win.h"
#include "ui/shell_state.h"
#include "wingui/help_window_win.h"
#include "wingui/listview_win.h"
#include "wingui/modeless_table.h"
#include "wingui/toolkit_settings.h"
#include "wingui/wait_stop_win.h"

namespace sx {

namespace {

// Carries out each WM_COMMAND of the main window: onMainCommand looks the id up with commandFor,
// drops it when its notification code does not fit, and switches on the entry's kind. Find and
// Escape first pass the current shell flags to a decision function, and a Find that means play
// re-enters onMainCommand as CMD_PLAY. Stopping a search from here only sets searchStopRequested
// in the shared flags. The windows opened with modelessSlots() are kept in modelessTable(), whose
// windows the exit destroys before the main window.
const ModelessSlots& modelessSlots() {
  static const ModelessSlots slots{
      [](HWND window) { return modelessTable().add(window); },
      [](HWND window) { modelessTable().remove(window); },
  };
  return slots;
}

// The seven item-search fields, and what only the general search uses.
constexpr int kItemFields[] = {IDC_FILE_NAME, IDC_TITLE, IDC_ARTIST, IDC_ALBUM, IDC_YEAR, IDC_COMMENT, IDC_GENRE};
constexpr int kGeneralFields[] = {IDC_SEARCH_TEXT, IDC_SEARCH_TARGETS};

bool itemSearch(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_ITEM_SEARCH) == BST_CHECKED; }

void openErrorLog() {
  const std::string exe = executablePath();
  // No separator is added, so the folder part has to end in its own backslash: C:\Apps\x.exe gives
  // C:\Apps\MakeListErr.log.
  const std::string log = exe.substr(0, folderPartLength(exe)) + "MakeListErr.log";
  startProgram(systemProgramPath("NOTEPAD.EXE"), {log});
}

void onFind(HWND dialog) {
  HWND list = currentResultList();
  const int rows = list ? ListView_GetItemCount(list) : 0;
  // The null test on list matters: GetFocus returns null when no window of this thread has the
  // focus, and would then equal a missing list.
  switch (findAction(list && GetFocus() == list, rows, shellFlags().searchRunning)) {
    case FindAction::Play:
      onMainCommand(dialog, CMD_PLAY, 0, 0);
      break;
    case FindAction::StopSearch:
      closeTagView();
      // Only a request: the search ends later, when it sees the flag, so a new search needs
      // another Find after that.
      shellFlags().searchStopRequested = true;
      break;
    case FindAction::StartSearch:
      closeTagView();
      startSearch(dialog);
      break;
  }
}

// The status window's player commands go to the player the main window's buttons use.
DownStatusOptions downStatusOptions() {
  DownStatusOptions options;
  options.copySubDirLevel = downloadSettings().copySubDirLevel;
  // Looked up at each call, so a player started after the window opened is noticed;
  // copySubDirLevel is fixed when the options are built.
  options.playerRunning = [] { return findWinamp() != nullptr; };
  return options;
}

void onEscape(HWND dialog) {
  switch (escapeAction(shellFlags().searchRunning, shellFlags().trayMode)) {
    case EscapeAction::StopSearch:
      shellFlags().searchStopRequested = true;
      break;
    case EscapeAction::Hide:
      hideToTray(dialog);
      break;
    case EscapeAction::Minimise:
      ShowWindow(dialog, SW_MINIMIZE);
      break;
  }
}

}  // namespace

// Reads the mode from the radio button, so the button must be set before the call. The two field
// groups get opposite states.
void enableSearchFields(HWND dialog) {
  const bool item = itemSearch(dialog);
  for (int id : kItemFields) EnableWindow(GetDlgItem(dialog, id), item);
  for (int id : kGeneralFields) EnableWindow(GetDlgItem(dialog, id), !item);
}

void onMainCommand(HWND dialog, int id, int code, LPARAM lParam) {
  const CommandEntry entry = commandFor(id);
  // An entry that needs CBN_SELCHANGE (1) ignores CBN_EDITCHANGE (5) from the same combo box; -1
  // skips the test.
  if (entry.notifyCode >= 0 && code != entry.notifyCode) return;
  switch (entry.kind) {
    case CommandKind::Unknown:
      return;
    case CommandKind::Find:
      onFind(dialog);
      return;
    case CommandKind::Escape:
      onEscape(dialog);
      return;
    case CommandKind::CloseButton:
      // Posted rather than sent, so the close is handled after this command has returned.
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      return;
    case CommandKind::CloseTab:
      closeResultTab(dialog, code);  // the tab's index comes in the high word
      return;
    case CommandKind::SelectAll:
      if (HWND list = currentResultList()) selectAllRows(list);
      return;
    case CommandKind::StartHelp:
      openStartHelpWindow(dialog, modelessSlots());
      return;
    case CommandKind::Help:
      openHelpWindow(dialog, modelessSlots());
      return;
    case CommandKind::Exit:
      // When the exit completes, the main window is already destroyed on return, so nothing after
      // this may use dialog.
      runExit(dialog);
      return;
    case CommandKind::SearchKind:
      // The order counts: enableSearchFields reads the button checked here, and the field must be
      // enabled before it can take the focus.
      CheckRadioButton(dialog, IDC_ITEM_SEARCH, IDC_GENERAL_SEARCH, id);
      enableSearchFields(dialog);
      SendMessageW(dialog, WM_NEXTDLGCTL,
                   reinterpret_cast<WPARAM>(GetDlgItem(dialog, id == IDC_ITEM_SEARCH ? IDC_FILE_NAME : IDC_SEARCH_TEXT)),
                   TRUE);
      return;
    case CommandKind::OpenErrorLog:
      openErrorLog();
      return;
    // For a command from a control, lParam is the control's handle, so it counts as a rebuild
    // request only with CMD_AUTO_REFRESH.
    case CommandKind::Refresh:
      // A posted automatic refresh asks for a rebuild with a non-zero lParam.
      runRefreshCommand(dialog, id == CMD_AUTO_REFRESH, id == CMD_AUTO_REFRESH && lParam != 0);
      return;
    case CommandKind::TypingPause:
      shellFlags().typingPause = true;
      // Setting a timer with the same id replaces the running one, so each further edit starts the
      // wait again.
      SetTimer(dialog, kTimerTypingPause, kTypingPausePeriod, nullptr);
      return;
    case CommandKind::ResultAction:
      onResultAction(dialog, id);
      return;
    case CommandKind::LocationManager:
      if (openLocationManager(dialog) == IDOK) fillLocationGroups(dialog);
      return;
    case CommandKind::LocationGroup:
      onLocationGroupSelected(dialog);
      return;
    case CommandKind::BackupCd:
      runBackupCdCommand(dialog, id);
      return;
    case CommandKind::SearchDialog:
      if (id == CMD_SEARCH_TARGETS)
        openSearchTargetDialog(dialog);
      else
        openSearchMethodDialog(dialog);
      return;
    case CommandKind::NotYetText:
      // This command owns the counted text in lParam and must free it, or the block stays
      // outstanding in the leak report.
      freeCounted(reinterpret_cast<void*>(lParam));
      showNotAvailable(entry.name);
      return;
    case CommandKind::ResumeDownloads:
      if (DownloadManager* downloads = downloadManager())
        downloads->resume(toolkitSettings(), downloadSettings().continueDownload != 0);
      return;
    case CommandKind::DownloadStatus:
      openDownStatusWindow(dialog, modelessSlots(), downStatusOptions());
      return;
    case CommandKind::PowerOffNotice:
      openPowerOffNotice(dialog, modelessSlots());
      return;
    case CommandKind::NotYet:
      showNotAvailable(entry.name);
      return;
  }
}

}  // namespace sx
