// The main window's dialog procedure and its initialisation.
#include "ui/main_window_win.h"

#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <optional>
#include <string>

#include "catalog/refresh_dialog_win.h"
#include "core/command_ids.h"
#include "core/cp949.h"
#include "core/data_folders.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/memory.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "ftp/ftp_server_win.h"
#include "httpfs/http_server_win.h"
#include "httpfs/window_title.h"
#include "net/download_manager_win.h"
#include "net/http_checks.h"
#include "net/http_client_win.h"
#include "net/internet_probe.h"
#include "net/own_addresses.h"
#include "serving/server_settings.h"
#include "serving/user_store.h"
#include "ui/commands.h"
#include "ui/general_settings.h"
#include "ui/main_layout.h"
#include "ui/main_timers.h"
#include "ui/obscured_strings.h"
#include "ui/res/main_ids.h"
#include "ui/result_actions_win.h"
#include "ui/search_run_win.h"
#include "ui/shell_state.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/message_box_win.h"
#include "wingui/toolkit_settings.h"
#include "wingui/window_positions.h"

namespace sx {

namespace {

int statusWidths[3] = {0, 0, 0};

// Toolbar: 75 x 23 images from bitmap 1; commands in order, 0 for a separator, with their images.
constexpr int kToolbarImageWidth = 75, kToolbarImageHeight = 23;
struct ToolButton {
  int command, image;
};
constexpr ToolButton kToolButtons[] = {
    {CMD_LOGIN, 6},           {CMD_REMOTE_USERS, 7},
    {CMD_DOWNLOAD_STATUS, 5}, {0, 0},
    {CMD_REFRESH, 4},         {0, 0},
    {CMD_TAG_EDITOR, 2},      {CMD_MP3_CUTTER, 9},
    {CMD_START_PLAYER, 3},    {CMD_BROADCAST_AUTO_CONNECT, 0},
    {CMD_AUTO_COPY, 10},      {0, 0},
    {CMD_OPTIONS, 8},
};
constexpr int kToolbarHeightUnits = 24;  // the template leaves the top 24 units to the toolbar

void buildToolbar(HWND dialog) {
  MainState& s = mainState();
  RECT client;
  GetClientRect(dialog, &client);
  RECT band{0, 0, 0, kToolbarHeightUnits};
  MapDialogRect(dialog, &band);
  HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                             0, 0, client.right, band.bottom, dialog, reinterpret_cast<HMENU>(IDC_TOOLBAR),
                             programInstance(), nullptr);
  if (!bar) return;
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Grey (192, 192, 192) in the bitmap becomes the button face.
  s.toolbarImages = ImageList_LoadImageW(programInstance(), MAKEINTRESOURCEW(IDB_TOOLBAR), kToolbarImageWidth, 0,
                                         CLR_NONE, IMAGE_BITMAP, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION);
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kToolbarImageWidth, kToolbarImageHeight));
  SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s.toolbarImages));
  TBBUTTON buttons[std::size(kToolButtons)]{};
  for (size_t i = 0; i < std::size(kToolButtons); ++i) {
    buttons[i].iBitmap = kToolButtons[i].command ? kToolButtons[i].image : 0;
    buttons[i].idCommand = kToolButtons[i].command;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = kToolButtons[i].command ? BTNS_BUTTON : BTNS_SEP;
  }
  SendMessageW(bar, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
  SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kToolbarImageWidth + 2, kToolbarImageHeight + 2));
}

// The program's items of the system menu, before its "Close" item; 0 = separator.
struct MenuItem {
  int command;
  const char* text;
};
constexpr MenuItem kSystemMenuItems[] = {
    {CMD_OPTIONS, "옵션설정(&S)"},
    {CMD_UPGRADE_CHECK, "프로그램업그레이드"},
    {0, nullptr},
    {CMD_READ_BACKUP_CD, "백업CD읽기(&R)"},
    {CMD_MERGE_CD_CATALOGUES, "CD목록파일 합치기(&J)"},
    {0, nullptr},
    {CMD_BROADCAST_AUTO_CONNECT, "방송연결자동으로(&A)"},
    {0, nullptr},
    {CMD_LOGIN, "로그인(&M)"},
    {CMD_REMOTE_USERS, "원격사용자관리(&U)"},
    {CMD_DOWNLOAD_STATUS, "받기상황보기"},
    {0, nullptr},
    {CMD_START_HELP, "시작도움말보기"},
};

void extendSystemMenu(HWND dialog) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  int close = -1;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i)
    if (GetMenuItemID(menu, i) == SC_CLOSE) close = i;
  UINT position = close < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(close);
  for (const MenuItem& item : kSystemMenuItems) {
    std::wstring text = item.text ? toWide(item.text) : std::wstring();
    InsertMenuW(menu, position, MF_BYPOSITION | (item.command ? MF_STRING : MF_SEPARATOR),
                static_cast<UINT_PTR>(item.command), item.command ? text.c_str() : nullptr);
    if (close >= 0) ++position;
  }
}

void switchToHangulInput(HWND dialog) {
  HIMC context = ImmGetContext(dialog);
  if (!context) return;
  ImmSetOpenStatus(context, TRUE);
  DWORD conversion = 0, sentence = 0;
  ImmGetConversionStatus(context, &conversion, &sentence);
  ImmSetConversionStatus(context, conversion | IME_CMODE_NATIVE, sentence);
  ImmReleaseContext(dialog, context);
}

void createDataFolders(const std::string& webHostingFolder) {
  for (const std::string& folder : {songHistoryFolder(webHostingFolder), userHistoryFolder(webHostingFolder)})
    if (pathKindOf(folder) != PathKind::Folder) makeFolders(folder);
}

void updateStrip(HWND dialog) {
  HWND strip = GetDlgItem(dialog, IDC_ANIMATION);
  RECT r;
  if (!strip || !GetWindowRect(strip, &r)) return;
  ShowWindow(strip, stripVisible(r.right - r.left) ? SW_SHOWNA : SW_HIDE);
}

// The first time (no remembered place) the window opens wide enough for the whole toolbar,
// centred; the dialog font decides how wide the template is.
void fitToolbarOnFirstRun(HWND dialog, Settings& settings) {
  if (settings.value(kPositionSection, "Sonarix")) return;
  HWND bar = GetDlgItem(dialog, IDC_TOOLBAR);
  const int buttons = bar ? static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0)) : 0;
  RECT last{}, client{};
  if (buttons <= 0 || !SendMessageW(bar, TB_GETITEMRECT, buttons - 1, reinterpret_cast<LPARAM>(&last))) return;
  GetClientRect(dialog, &client);
  const int extra = last.right + GetSystemMetrics(SM_CXEDGE) * 2 - client.right;
  if (extra <= 0) return;
  RECT window, work;
  GetWindowRect(dialog, &window);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = std::min<int>(window.right - window.left + extra, work.right - work.left);
  const int height = window.bottom - window.top;
  SetWindowPos(dialog, nullptr, work.left + std::max<int>(0, (work.right - work.left - width) / 2),
               work.top + std::max<int>(0, (work.bottom - work.top - height) / 2), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the main window's children sit in the template (children that are gone are dropped at
// each layout).
TemplateLayout& mainLayout() {
  static TemplateLayout layout;
  return layout;
}

BOOL initMainWindow(HWND dialog) {
  MainState& s = mainState();
  // 1. Publish the handle; the toolbar.
  s.window = dialog;
  s.exiting = false;
  publishMainWindow(dialog);
  buildToolbar(dialog);
  // 2. The result list and the tabs.
  setUpResultTabs(dialog);
  // 3. The general settings.
  Settings& settings = toolkitSettings();
  loadGeneralSettings(settings);
  // 4. The system menu.
  extendSystemMenu(dialog);
  // 5. The shared stores (the entry point made them already, before its first download).
  openSharedLocks();
  openDownloadManager();
  wireDownloadFinish(dialog);
  // 6. The search form as it was left.
  restoreSearchForm(dialog);
  enableSearchFields(dialog);
  // 7. The banner image's path for the animation strip (it draws the file once the GIF view is
  // there): only a configured banner address has one. The data folders.
  if (std::optional<std::string> address = ownAddress(settings, OwnAddress::Banner)) {
    const std::string exe = executablePath();
    std::string banner = exe.substr(0, folderPartLength(exe));
    banner += addressFileName(*address);
    SetWindowTextW(GetDlgItem(dialog, IDC_ANIMATION), toWide(banner).c_str());
  }
  createDataFolders(serverSettings().webHostingFolder);
  // The registered users, once, before either server can take a login.
  programUsers().loadUsers(settings, true);
  // 8. The HTTP and FTP servers when online and SupportHttpFg is set; the property tells whether
  // the HTTP server listens.
  const bool online = internetAvailable && settings.readInt("Config", "SupportHttpFg", 0) != 0;
  // The public address fills the FTP server's passive answers and the title; without an
  // address-echo host nothing is contacted.
  if (online) lookupPublicAddress(dialog, addressEchoHost(settings));
  if (online && !publicAddress().empty()) {
    wchar_t title[256] = {};
    GetWindowTextW(dialog, title, 256);
    SetWindowTextW(dialog, toWide(titleWithState(fromWide(title), true, publicAddress())).c_str());
  }
  const bool serving = online && startHttpServer({dialog, kMsgServerAccept, serverSettings().uploadPortNo,
                                                  &shellFlags().listBuildRunning,
                                                  [] { return mainState().chatWindow.load() != nullptr; }});
  if (online) startFtpServer(settings);
  SetPropW(dialog, kListenerProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(serving ? 1 : -1)));
  // 9. Remote servers, greetings, rankings and the player's song-text link are not built yet
  // (the registered users were loaded before the servers). The tray icon:
  if (settings.readInt("Config", "UseTrayIconFg", 0) && addTrayIcon(dialog)) shellFlags().trayMode = true;
  // 10. Timers 2, 5 and 6.
  SetTimer(dialog, kTimerHousekeeping, kHousekeepingPeriod, nullptr);
  SetTimer(dialog, kTimerMinute, kMinutePeriod, nullptr);
  SetTimer(dialog, kTimerVolumeStep, kVolumeStepPeriod, nullptr);
  // 11. The broadcast monitor, the request poller and the version check run online only and
  // are not built yet.
  // 12. Hangul input.
  switchToHangulInput(dialog);
  // 13. The community preset's plug-in set-up comes with the broadcast tools.
  // 14. No remote server can be marked for automatic login yet. The start help:
  if (settings.readInt("Config", "ViewStartLogHelp", 1)) PostMessageW(dialog, WM_COMMAND, CMD_START_HELP, 0);
  // 15. Look for the player now and every 4 s; start it when asked to. The saved downloads resume.
  setPlayButtons(dialog, false);
  SetTimer(dialog, kTimerFindPlayer, kFindPlayerPeriod, nullptr);
  PostMessageW(dialog, WM_TIMER, kTimerFindPlayer, 0);
  if (settings.readInt("Config", "ExecWinampAtStart", 0) && !FindWindowW(L"Winamp v1.x", nullptr))
    PostMessageW(dialog, WM_COMMAND, CMD_START_PLAYER, 0);
  PostMessageW(dialog, WM_COMMAND, CMD_RESUME_DOWNLOADS, 0);
  fitToolbarOnFirstRun(dialog, settings);
  updateStrip(dialog);
  // The caret starts in the search box of the chosen kind: the dialog keeps it as its focus for
  // when it is shown (sent, not posted, so it can never land on a window opened meanwhile).
  const bool item = IsDlgButtonChecked(dialog, IDC_ITEM_SEARCH) == BST_CHECKED;
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, item ? IDC_FILE_NAME : IDC_SEARCH_TEXT)),
               TRUE);
  return FALSE;
}

// The template's dialog units are those of the dialog's own font, which the system's base units
// (those of the system font) need not match: the minimum is mapped with the dialog's.
Extent mainMinimumClient(HWND dialog) {
  RECT r{0, 0, kMainMinimumWidthUnits, kMainMinimumHeightUnits};
  MapDialogRect(dialog, &r);
  return {r.right, r.bottom};
}

void setMainMinimumSize(HWND dialog, MINMAXINFO* limits) {
  const Extent client = mainMinimumClient(dialog);
  RECT r{0, 0, client.width, client.height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  limits->ptMinTrackSize.x = r.right - r.left;
  limits->ptMinTrackSize.y = r.bottom - r.top;
}

void onSize(HWND dialog, WPARAM wParam, LPARAM lParam) {
  int dx = 0, dy = 0;
  if (wParam == SIZE_MINIMIZED || !clientSizeChange(dialog, wParam, lParam, &dx, &dy)) return;
  HWND strip = GetDlgItem(dialog, IDC_ANIMATION);
  // The toolkit restores a remembered size while the dialog initialises, before the tabs know
  // their lists: then the template's list is the current one.
  HWND list = currentResultList();
  if (!list) list = GetDlgItem(dialog, IDC_RESULT_LIST);
  if (!strip || !list) return;
  // Both anchor edges stay where the template has them, so they can be read off the controls.
  RECT stripRect, listRect;
  GetWindowRect(strip, &stripRect);
  GetWindowRect(list, &listRect);
  POINT anchor{stripRect.left, listRect.top};
  ScreenToClient(dialog, &anchor);
  const Extent previous{LOWORD(lParam) - dx, HIWORD(lParam) - dy};
  layoutFromTemplate(dialog, mainLayout(), previous, mainMinimumClient(dialog), anchor.x, anchor.y);
  updateStrip(dialog);
}

void onWorkerNotice(HWND dialog, WPARAM wParam, LPARAM lParam) {
  char* text = reinterpret_cast<char*>(lParam);
  if (text) messageBox(dialog, text, MB_OK);
  freeCounted(text);
  if (HWND control = wParam ? GetDlgItem(dialog, static_cast<int>(wParam)) : nullptr)
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

INT_PTR CALLBACK mainWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, true);
  switch (message) {
    case WM_INITDIALOG:
      return initMainWindow(dialog);
    case WM_GETMINMAXINFO:
      // Before initialisation the dialog's font is not known yet: no minimum.
      if (!mainState().window) return FALSE;
      setMainMinimumSize(dialog, reinterpret_cast<MINMAXINFO*>(lParam));
      return TRUE;
    case WM_SIZE:
      onSize(dialog, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SEARCH_TEXT && HIWORD(wParam) == CBN_EDITCHANGE) onSearchTyped(dialog);
      onMainCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      if (header->hwndFrom == mainState().tabs)
        result = onResultTabsNotify(dialog, header);
      else if (header->hwndFrom == currentResultList())
        result = onResultListNotify(dialog, header);
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_TIMER:
      onMainTimer(dialog, wParam);
      return TRUE;
    case WM_SYSCOMMAND:
      switch (systemCommandAction(static_cast<unsigned>(wParam), shellFlags().trayMode)) {
        case SystemCommandAction::Command:
          onMainCommand(dialog, static_cast<int>(wParam), 0, 0);
          return TRUE;
        case SystemCommandAction::Hide:
          hideToTray(dialog);
          return TRUE;
        case SystemCommandAction::Default:
          return FALSE;
      }
      return FALSE;
    case WM_CLOSE:
      if (closeAction(shellFlags().trayMode) == CloseAction::Hide)
        hideToTray(dialog);
      else
        PostMessageW(dialog, WM_COMMAND, CMD_EXIT, 0);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the class has CS_DBLCLKS: a quick second press comes as this
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      return onPickerMouse(dialog, message, lParam);
    case kMsgServerAccept:
      if (WSAGETSELECTERROR(lParam) == 0) acceptHttpConnection();
      return TRUE;
    case kMsgWorkerNotice:
      onWorkerNotice(dialog, wParam, lParam);
      return TRUE;
    case kMsgSearchThread:
      onSearchThreadMessage(dialog, wParam, lParam);
      return TRUE;
    case kMsgTrayNotify:
      onTrayNotify(dialog, lParam);
      return TRUE;
    case kMsgListProgress:
      showListProgress(dialog);
      return TRUE;
    case WM_DESTROY:
      // The listener was closed when the exit was committed; this catches any other way out.
      RemovePropW(dialog, kListenerProperty);
      destroyResultTabs();
      for (UINT_PTR timer : {kTimerFindPlayer, kTimerHousekeeping, kTimerTypingPause, kTimerMinute, kTimerVolumeStep,
                             kTimerTypedSearch})
        KillTimer(dialog, timer);
      publishMainWindow(nullptr);
      mainState().window = nullptr;
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

MainState& mainState() {
  static MainState state;
  return state;
}

void computeStatusColumnWidths() {
  const int base = LOWORD(GetDialogBaseUnits());
  const int units[3] = {20, 230, 114};
  for (int i = 0; i < 3; ++i) statusWidths[i] = units[i] * base / 4;
}

int statusColumnWidth(int index) { return index >= 0 && index < 3 ? statusWidths[index] : 0; }

HWND createMainWindow(HINSTANCE instance) {
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, mainWindowProc, 0);
}

int mainMessage(std::string_view text, unsigned style) { return messageBox(mainWindow(), text, style); }

void showNotAvailable(const char* name) { mainMessage(notAvailableText(name), MB_OK | MB_ICONINFORMATION); }

}  // namespace sx
