// The main window's command table and the small decisions around it (Enter, Esc, close, the
// system menu), without windows.
#pragma once
#include <string>

namespace sx {

enum class CommandKind {
  Unknown,          // not a command of the table (edit notifications and the like)
  Find,             // CMD_FIND
  Escape,           // CMD_ESCAPE
  CloseButton,      // CMD_CLOSE_BUTTON: WM_CLOSE
  CloseTab,         // CMD_CLOSE_TAB (wParam high word: the tab)
  SelectAll,        // CMD_SELECT_ALL
  StartHelp,        // CMD_START_HELP
  Help,             // CMD_HELP
  Exit,             // CMD_EXIT
  SearchKind,       // CMD_ITEM_SEARCH, CMD_GENERAL_SEARCH
  OpenErrorLog,     // CMD_OPEN_ERROR_LOG
  Refresh,          // CMD_AUTO_REFRESH, CMD_REFRESH
  TypingPause,      // CMD_SEARCH_TEXT_EDIT, CBN_EDITCHANGE
  ResultAction,     // what is done with result rows, and the player's buttons
  LocationManager,  // CMD_LOCATION_MANAGER: on OK the location combo is reloaded
  LocationGroup,    // CMD_LOCATION_GROUP, CBN_SELCHANGE
  BackupCd,         // CMD_READ_BACKUP_CD, CMD_MERGE_CD_CATALOGUES
  SearchDialog,     // CMD_SEARCH_TARGETS, CMD_SEARCH_METHOD
  ResumeDownloads,  // CMD_RESUME_DOWNLOADS: the saved download list goes back to the queue
  DownloadStatus,   // CMD_DOWNLOAD_STATUS: the download status window
  PowerOffNotice,   // CMD_POWER_OFF: the power-off countdown's notice, one at a time
  NotYet,           // a function that comes later: the shared notice
  NotYetText,       // the same for a posted command whose lParam is a counted text to free
};

struct CommandEntry {
  CommandKind kind = CommandKind::Unknown;
  const char* name = nullptr;  // for the notice
  int notifyCode = -1;         // the control notification the command needs (-1: any)
};

CommandEntry commandFor(int id);

// The notice of a function not built yet, led by the command's name when it has one.
constexpr const char* kNotAvailableText = "이 기능은 아직 준비되지 않았습니다";
std::string notAvailableText(const char* name);

// CMD_FIND: with the focus on a result list that has rows it plays them (CMD_PLAY); a running
// search is only stopped; otherwise a new search starts.
enum class FindAction { Play, StopSearch, StartSearch };
FindAction findAction(bool resultListFocused, int rows, bool searchRunning);

// CMD_ESCAPE (Esc).
enum class EscapeAction { StopSearch, Hide, Minimise };
EscapeAction escapeAction(bool searchRunning, bool trayMode);

// WM_CLOSE: hides in tray mode, otherwise the exit command.
enum class CloseAction { Hide, Exit };
inline CloseAction closeAction(bool trayMode) { return trayMode ? CloseAction::Hide : CloseAction::Exit; }

// WM_SYSCOMMAND: the program's own items (below 0xF000) are commands; minimise hides in tray mode;
// the rest is the system's.
enum class SystemCommandAction { Command, Hide, Default };
constexpr unsigned kSystemMinimize = 0xF020;  // SC_MINIMIZE
SystemCommandAction systemCommandAction(unsigned id, bool trayMode);

// MSG_TRAY_NOTIFY by the mouse message in lParam.
enum class TrayAction { None, Show, Hide, Menu };
constexpr unsigned kMouseLeftDown = 0x0201, kMouseLeftDouble = 0x0203, kMouseRightDown = 0x0204;
TrayAction trayAction(unsigned mouseMessage, bool windowVisible);

// The custom messages of the main window.
constexpr unsigned kMsgServerAccept = 0x0400 + 1000;  // WM_USER + 1000
constexpr unsigned kMsgWorkerNotice = 0x0400 + 1001;  // WM_USER + 1001
constexpr unsigned kMsgTrayNotify = 0x8000 + 100;     // WM_APP + 100

}  // namespace sx
