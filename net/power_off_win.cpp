/*
 * Shows the countdown in a modeless dialog and carries out the power-off. The dialog is not told
 * of changes: its own timer reads powerOff() and either renews the text or closes the window.
 * Cancelling works the other way, by switching the option off in that shared state. The window
 * handle and the slots are plain globals, so opening and asking for the notice belong on the
 * thread that runs the dialog.
 */
#include "net/power_off_win.h"

#include <string>

#include "core/shell_win.h"
#include "core/wintext_win.h"
#include "net/power_off.h"
#include "net/res/down_status_ids.h"
#include "wingui/dialog_hook_win.h"

namespace sx {

namespace {

constexpr UINT_PTR kFollowTimer = 1;
// Nearly four looks for each 950 ms pass, so the text trails the count by roughly a quarter of a
// second.
constexpr UINT kFollowPeriod = 250;

HWND gNotice = nullptr;
ModelessSlots gNoticeSlots;

// The function-local static is built on first use, so an action can be set even while other
// statics are being initialised.
std::function<void()>& shutdownAction() {
  static std::function<void()> action;
  return action;
}

void systemPowerOff() { exitWindowsWithPrivilege(EWX_SHUTDOWN | EWX_POWEROFF); }

// The text follows the count; once the countdown is disarmed or has run out the notice goes.
void follow(HWND dialog, bool mayClose) {
  const int left = powerOff().count();
  if (left <= 0) {
    // mayClose is false during WM_INITDIALOG, where destroying the window would pull it from under
    // CreateDialogParamW; the first timer tick closes it instead.
    if (mayClose) DestroyWindow(dialog);
    return;
  }
  SetDlgItemTextW(dialog, IDC_POWER_OFF_TEXT, toWide(powerOffNoticeText(left)).c_str());
}

INT_PTR CALLBACK noticeProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  dialogHook(dialog, msg, wParam, false);
  switch (msg) {
    case WM_INITDIALOG:
      follow(dialog, false);
      SetTimer(dialog, kFollowTimer, kFollowPeriod, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == kFollowTimer) follow(dialog, true);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
        // The user keeps the computer on: the option goes off with the countdown.
        powerOff().setOption(false);
        DestroyWindow(dialog);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      powerOff().setOption(false);
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, kFollowTimer);
      break;
    case WM_NCDESTROY:
      // A dialog that slots.add refused is destroyed before gNotice is set, so it fails this test
      // and remove is not called for it.
      if (gNotice == dialog) {
        gNotice = nullptr;
        if (gNoticeSlots.remove) gNoticeSlots.remove(dialog);
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

HWND openPowerOffNotice(HWND owner, const ModelessSlots& slots) {
  if (gNotice && IsWindow(gNotice)) {
    ShowWindow(gNotice, SW_SHOWNORMAL);
    SetForegroundWindow(gNotice);
    return gNotice;
  }
  if (!powerOff().armed()) return nullptr;  // the countdown was disarmed before the command came
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_WAIT_POWER_OFF), owner, noticeProc, 0);
  if (!dialog) return nullptr;
  if (slots.add && !slots.add(dialog)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  gNotice = dialog;
  gNoticeSlots = slots;
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  return dialog;
}

HWND powerOffNotice() { return gNotice && IsWindow(gNotice) ? gNotice : nullptr; }

void setShutdownAction(std::function<void()> action) { shutdownAction() = std::move(action); }

void shutDownComputer() {
  if (shutdownAction()) {
    shutdownAction()();
    return;
  }
  systemPowerOff();
}

}  // namespace sx
