// The notification-area icon and tray mode: the window hides instead of closing or minimising.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/cp949.h"
#include "core/wintext_win.h"
#include "ui/commands.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/shell_state.h"
#include "wingui/menu_win.h"

namespace sx {

namespace {

constexpr UINT kTrayIconId = 1;
constexpr size_t kTipLength = 63;  // 64 with the NUL

// The shell identifies an icon by hWnd and uID together, so adding and deleting both start from
// this same pair.
NOTIFYICONDATAW trayData(HWND dialog) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = dialog;
  data.uID = kTrayIconId;
  return data;
}

}  // namespace

bool addTrayIcon(HWND dialog) {
  NOTIFYICONDATAW data = trayData(dialog);
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = kMsgTrayNotify;
  data.hIcon = reinterpret_cast<HICON>(GetClassLongPtrW(dialog, GCLP_HICON));
  wchar_t title[256] = L"";
  GetWindowTextW(dialog, title, static_cast<int>(std::size(title)));
  const std::string text = fromWide(title);
  // The cut is made on the narrow text, at most 63 bytes and never inside a character, before it
  // is widened for szTip.
  const std::wstring tip = toWide(std::string_view(text).substr(0, boundaryLength(text, kTipLength)));
  lstrcpynW(data.szTip, tip.c_str(), static_cast<int>(std::size(data.szTip)));
  // The outcome is kept because removeTrayIcon() relies on it: after a failed add, or on a second
  // removal, it does nothing.
  mainState().trayIcon = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return mainState().trayIcon;
}

void removeTrayIcon(HWND dialog) {
  if (!mainState().trayIcon) return;
  NOTIFYICONDATAW data = trayData(dialog);
  Shell_NotifyIconW(NIM_DELETE, &data);
  mainState().trayIcon = false;
}

void hideToTray(HWND dialog) { ShowWindow(dialog, SW_HIDE); }

void onTrayNotify(HWND dialog, LPARAM lParam) {
  // A minimised window still counts as visible here; only a hidden one does not.
  switch (trayAction(static_cast<unsigned>(lParam), IsWindowVisible(dialog) != FALSE)) {
    case TrayAction::Show:
      // SW_SHOWNORMAL also restores a minimised or maximised window to its normal size, so a
      // window hidden while maximised does not come back maximised.
      ShowWindow(dialog, SW_SHOWNORMAL);
      SetForegroundWindow(dialog);
      break;
    case TrayAction::Hide:
      hideToTray(dialog);
      break;
    case TrayAction::Menu:
      popupMenu(dialog, IDM_TRAY, false);
      break;
    case TrayAction::None:
      break;
  }
}

}  // namespace sx
