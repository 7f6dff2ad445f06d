#include "wingui/wait_stop_win.h"

#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/program_window_win.h"
#include "wingui/res/toolkit_ids.h"

namespace sx {

namespace {

constexpr UINT_PTR kPollTimer = 1;

struct WaitContext {
  StopWait* wait;
  std::wstring title;
  std::function<std::string()> line;  // the progress line, or none
  std::string shown;
};

void showLine(HWND dialog, WaitContext& context) {
  if (!context.line) return;
  std::string text = context.line();
  if (text == context.shown) return;
  SetDlgItemTextW(dialog, IDC_DIALOG_TEXT, toWide(text).c_str());
  context.shown = std::move(text);
}

INT_PTR CALLBACK waitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  auto* context = reinterpret_cast<WaitContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      context = reinterpret_cast<WaitContext*>(lParam);
      SetWindowTextW(dialog, context->title.c_str());
      showLine(dialog, *context);
      SetTimer(dialog, kPollTimer, kStopPollMilliseconds, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == kPollTimer) showLine(dialog, *context);
      if (wParam == kPollTimer && context->wait->poll()) {
        KillTimer(dialog, kPollTimer);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    case WM_COMMAND:
      // Every button (and Esc or the close box) forces; the dialog still closes only once the
      // worker has stopped, which a worker that cannot be forced does in its own time.
      context->wait->force();
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void waitForStop(HWND owner, std::string_view title, const StopProbe& probe) {
  waitWithProgress(owner, title, probe, {});
}

void waitWithProgress(HWND owner, std::string_view title, const StopProbe& probe,
                      const std::function<std::string()>& line) {
  StopWait wait(probe);
  if (wait.begin()) return;
  WaitContext context{&wait, toWide(title), line, {}};
  if (DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_WAIT_STOP), owner, waitProc,
                      reinterpret_cast<LPARAM>(&context)) == -1) {
    // Without the dialog: wait here, still pumping the window's messages.
    while (!wait.poll()) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(kStopPollMilliseconds);
    }
  }
}

}  // namespace sx
