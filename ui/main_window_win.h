// The main window ("SonarixPlayToWinAmp", dialog 6): the hub that owns the search form, the
// result tabs, the timers and the ordered exit. The entry point creates it and runs the loop.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <string_view>

#include "ui/result_tabs.h"
#include "wingui/program_window_win.h"

namespace sx {

constexpr wchar_t kMainWindowClass[] = L"SonarixPlayToWinAmp";
constexpr wchar_t kListenerProperty[] = L"hHttpSvrSocket";

// Registers the window classes of the program; false when one fails.
bool registerWindowClasses(HINSTANCE instance);

// Three widths (20, 230, 114 horizontal dialog units) in pixels, computed once at start-up for
// the server status window's columns.
void computeStatusColumnWidths();
int statusColumnWidth(int index);

// Creates the main window from dialog 6 (modeless); null on failure.
HWND createMainWindow(HINSTANCE instance);

// --- shared between the main window's files ---------------------------------------------------

struct MainState {
  HWND window = nullptr;
  HWND tabs = nullptr;
  HIMAGELIST toolbarImages = nullptr;
  HIMAGELIST tabImages = nullptr;
  ResultTabs resultTabs{[](ResultTabs::ListKey list) {
    return static_cast<int>(SendMessageW(reinterpret_cast<HWND>(list), LVM_GETITEMCOUNT, 0, 0));
  }};
  HWND player = nullptr;      // the player's main window once found
  std::atomic<HWND> chatWindow = nullptr;  // picked by the window picker; the server threads read it
  unsigned char minuteCount = 0;
  bool trayIcon = false;
  bool exiting = false;
};
MainState& mainState();

inline HWND listWindow(ResultTabs::ListKey key) { return reinterpret_cast<HWND>(key); }
inline ResultTabs::ListKey listKey(HWND list) { return reinterpret_cast<ResultTabs::ListKey>(list); }

// A message box owned by the main window.
int mainMessage(std::string_view text, unsigned style = MB_OK);
void showNotAvailable(const char* name);

// main_tabs_win.cpp
void setUpResultList(HWND dialog, HWND list);
void setUpResultTabs(HWND dialog);
void showCurrentTab(HWND dialog);
// The found-count field after rows of the current list went.
void showFoundCount(HWND dialog);
void closeResultTab(HWND dialog, int index);
// The list a search labelled `label` fills (the tab chosen as the result tab rules say), made
// current; null when no list could be made.
HWND prepareSearchList(HWND dialog, std::string_view label);
HWND currentResultList();
LRESULT onResultListNotify(HWND dialog, NMHDR* header);
LRESULT onResultTabsNotify(HWND dialog, NMHDR* header);
void destroyResultTabs();

// main_commands_win.cpp
void onMainCommand(HWND dialog, int id, int code, LPARAM lParam);
void enableSearchFields(HWND dialog);

// search_form_win.cpp
void restoreSearchForm(HWND dialog);
void saveSearchForm(HWND dialog);

// main_timers_win.cpp
void onMainTimer(HWND dialog, UINT_PTR timer);
void setPlayButtons(HWND dialog, bool playerFound);
void setStatusLine(HWND dialog, std::string_view text);

// main_tray_win.cpp
bool addTrayIcon(HWND dialog);
void removeTrayIcon(HWND dialog);
void onTrayNotify(HWND dialog, LPARAM lParam);
void hideToTray(HWND dialog);

// main_exit_win.cpp
void runExit(HWND dialog);

// window_picker_win.cpp: the picker follows the mouse while the button is held on the surface.
bool onPickerMouse(HWND dialog, UINT message, LPARAM lParam);

}  // namespace sx
