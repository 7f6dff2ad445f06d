// The exit command: the ordered exit of the exit sequence, with its dialogs.
#include <windows.h>

#include "catalog/list_builder.h"
#include "catalog/refresh_dialog_win.h"
#include "core/command_ids.h"
#include "core/data_folders.h"
#include "core/wintext_win.h"
#include "ftp/ftp_server_win.h"
#include "httpfs/http_server_win.h"
#include "net/download_manager_win.h"
#include "serving/user_store.h"
#include "ui/exit_sequence.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/shell_state.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/listview_win.h"
#include "wingui/modeless_table.h"
#include "wingui/program_window_win.h"
#include "wingui/toolkit_settings.h"
#include "wingui/wait_stop_win.h"

namespace sx {

namespace {

constexpr UINT_PTR kPollTimer = 1;

struct ExitContext {
  ExitDialog model{shellFlags()};
  ExitChoice choice = ExitChoice::Cancel;
};

// Dialog 21: how to end while files are in transfer.
INT_PTR CALLBACK exitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  auto* context = reinterpret_cast<ExitContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetDlgItemTextW(dialog, IDC_DIALOG_TEXT, toWide(ExitDialog::kPrompt).c_str());
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id != IDC_EXIT_NOW && id != IDC_EXIT_AFTER && id != IDCANCEL) return FALSE;
      context->choice = id == IDC_EXIT_NOW ? ExitChoice::Now : id == IDC_EXIT_AFTER ? ExitChoice::AfterDone
                                                                                   : ExitChoice::Cancel;
      // The server status window would open here for a server sending files; it comes with the
      // server's administration.
      DownloadManager* downloads = downloadManager();
      const bool receiving = downloads && downloads->queue().receivingTransfers() > 0;
      const ExitDialogStep step = context->model.choose(context->choice, false, receiving);
      if (step.openDownloadStatus) PostMessageW(mainWindow(), WM_COMMAND, CMD_DOWNLOAD_STATUS, 0);
      if (step.close) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      SetDlgItemTextW(dialog, IDC_DIALOG_TEXT, toWide(step.status).c_str());
      EnableWindow(GetDlgItem(dialog, IDC_EXIT_NOW), FALSE);
      EnableWindow(GetDlgItem(dialog, IDC_EXIT_AFTER), FALSE);
      SetTimer(dialog, kPollTimer, ExitDialog::kPollMilliseconds, nullptr);
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kPollTimer && context->model.tick()) {
        KillTimer(dialog, kPollTimer);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
  }
  return FALSE;
}

class MainExit : public ExitHooks {
 public:
  explicit MainExit(HWND dialog) : dialog_(dialog) {}

  void saveDownloadList() override {
    if (DownloadManager* downloads = downloadManager()) downloads->save(toolkitSettings());
  }
  ExitChoice askHowToExit() override {
    ExitContext context;
    DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_EXIT), dialog_, exitDialogProc,
                    reinterpret_cast<LPARAM>(&context));
    return context.choice;
  }
  void waitForListBuild() override { showListBuildWait(dialog_); }
  void closeListener() override {
    stopHttpServer();
    SetPropW(dialog_, kListenerProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)));
  }
  StopProbe stopProbe(StopTarget target) override {
    if (target == StopTarget::Search) return [](int what) { return searchStopProbe(shellFlags(), what); };
    if (target == StopTarget::Ftp)
      return [](int what) {
        if (what == kStopAsk) return ftpServerStopped() ? 1 : 0;
        stopFtpServer();
        return 0;
      };
    // The broadcast monitor and the request poller do not run yet.
    return [](int what) { return what == kStopAsk ? 1 : 0; };
  }
  void waitForStop(const char* title, const StopProbe& probe) override { sx::waitForStop(dialog_, title, probe); }
  void saveState() override {
    // Logins, last access and the month's quota counts outlive the program. Remote servers are
    // not built yet.
    programUsers().saveUsers(toolkitSettings());
    saveSearchForm(dialog_);
    saveListColumns(dialog_, IDC_RESULT_LIST);
  }
  void freeLists() override {
    // The connection, download and remote server lists are not built yet.
    removeTemporaryFolder();
  }
  void deleteLocks() override {
    closeDownloadManager();
    closeSharedLocks();
  }
  void destroyWindows() override {
    modelessTable().clear([](ModelessTable::Handle window) { DestroyWindow(static_cast<HWND>(window)); });
    removeTrayIcon(dialog_);
    DestroyWindow(dialog_);
  }

 private:
  HWND dialog_;
};

}  // namespace

void runExit(HWND dialog) {
  MainState& s = mainState();
  if (s.exiting) return;  // a second exit command while the first one waits in a dialog
  s.exiting = true;
  MainExit hooks(dialog);
  const ExitOutcome outcome = ExitSequence(hooks, shellFlags()).run();
  if (outcome != ExitOutcome::Done) {
    s.exiting = false;
    return;
  }
  // The build has ended (or never ran); its thread object must not outlive the program joinable.
  sx::waitForListBuild();
}

}  // namespace sx
