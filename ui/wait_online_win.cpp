#include "ui/wait_online_win.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "net/internet_probe_win.h"
#include "ui/res/main_ids.h"
#include "ui/wait_online.h"
#include "wingui/dialog_hook_win.h"

namespace sx {

namespace {

constexpr UINT kProbeDone = WM_APP + 1;  // wParam: 1 when an address answered
constexpr UINT_PTR kRetryTimer = 1;
// Short echoes keep the wait after "offline" brief: the worker is joined before we return.
constexpr DWORD kDialogPingMs = 500;

struct WaitOnlineDialog {
  WaitOnlineDialog(Settings& s, ProbeCalls c) : settings(s), calls(std::move(c)) {}
  ~WaitOnlineDialog() { finishProbe(); }

  Settings& settings;
  const ProbeCalls calls;
  WaitOnlineModel model;
  HWND window = nullptr;
  std::thread worker;
  std::atomic<bool> cancelled{false};

  void apply(WaitOnlineStep step) {
    switch (step) {
      case WaitOnlineStep::None:
        break;
      case WaitOnlineStep::StartTimer:
        SetTimer(window, kRetryTimer, kWaitOnlineRetryMs, nullptr);
        break;
      case WaitOnlineStep::StartProbe:
        KillTimer(window, kRetryTimer);
        startProbe();
        break;
      case WaitOnlineStep::CloseOnline:
        KillTimer(window, kRetryTimer);
        EndDialog(window, IDOK);
        break;
      case WaitOnlineStep::CloseOffline:
        KillTimer(window, kRetryTimer);
        cancelled = true;
        EndDialog(window, IDCANCEL);
        break;
    }
  }

  // The probe runs on a worker so the dialog keeps answering; the settings are read here, on the
  // interface thread, each time, so a changed address counts at the next try.
  void startProbe() {
    finishProbe();  // the previous probe has already posted its result
    std::vector<std::string> addresses = probeAddresses(settings);
    HWND target = window;
    worker = std::thread([this, addresses = std::move(addresses), target] {
      PingFunction ping = [this](std::string_view address) { return cancelled ? 0 : calls.ping(address); };
      bool online = connectivityFound(addresses, ping, calls.connected);
      PostMessageW(target, kProbeDone, online ? 1 : 0, 0);
    });
  }

  void finishProbe() {
    if (worker.joinable()) worker.join();
  }
};

INT_PTR CALLBACK waitOnlineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Remembered place under DlgPos by the window name, or centred.
  dialogHook(window, message, wParam, false);
  auto* dialog = reinterpret_cast<WaitOnlineDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      dialog = reinterpret_cast<WaitOnlineDialog*>(lParam);
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      dialog->window = window;
      // Shown before the main window exists: nothing else would bring it up.
      SetForegroundWindow(window);
      dialog->apply(dialog->model.opened());
      return TRUE;
    case WM_TIMER:
      if (dialog && wParam == kRetryTimer) dialog->apply(dialog->model.timerFired());
      return TRUE;
    case kProbeDone:
      if (dialog) dialog->apply(dialog->model.probeFinished(wParam != 0));
      return TRUE;
    case WM_COMMAND:
      // The one button (2), Escape, Enter and the close box all mean "run offline".
      if (dialog && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
        dialog->apply(dialog->model.offlineChosen());
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool runWaitOnlineDialog(HINSTANCE instance, HWND owner, Settings& settings, const DLGTEMPLATE* layout,
                         const ProbeCalls* calls) {
  WaitOnlineDialog dialog(settings, calls ? *calls : systemProbeCalls(kDialogPingMs));
  LPARAM param = reinterpret_cast<LPARAM>(&dialog);
  if (layout) {
    DialogBoxIndirectParamW(instance, layout, owner, waitOnlineProc, param);
  } else {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_WAIT_ONLINE), owner, waitOnlineProc, param);
  }
  dialog.finishProbe();
  bool online = dialog.model.outcome().value_or(false);
  internetAvailable = online;
  return online;
}

bool waitForOnline(HINSTANCE instance, Settings& settings, const ProbeCalls* calls) {
  if (probeInternet(settings, calls ? *calls : systemProbeCalls())) return true;
  return runWaitOnlineDialog(instance, nullptr, settings, nullptr, calls);
}

}  // namespace sx
