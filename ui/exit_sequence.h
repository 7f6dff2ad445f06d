// The ordered exit of the program (the main window's exit command), as a step machine over
// hooks, so the order and the flags can be checked without windows or threads.
#pragma once
#include <vector>

#include "ui/shell_state.h"
#include "wingui/stop_wait.h"

namespace sx {

enum class ExitChoice { Now, AfterDone, Cancel };
enum class ExitOutcome { Done, Cancelled, ListBuildRunning };

enum class ExitStep {
  SaveDownloadList,
  AskTransfers,        // exit dialog when transfers run
  ListBuild,           // a running list build must end first
  Commit,              // from here on the exit cannot be cancelled
  StopBroadcastMonitor,
  StopRequestPoller,
  StopSearch,
  StopFtp,
  WaitTransfers,       // every HTTP connection and download thread ended
  SaveDownloadListAgain,
  SaveState,
  FreeLists,
  DeleteLocks,
  DestroyWindows,
  Finished,
};

enum class StopTarget { BroadcastMonitor, RequestPoller, Search, Ftp };

// Titles of the wait dialogs of the exit.
const char* stopTitle(StopTarget target);
constexpr const char* kTransfersStopTitle = "전송을 끝내고 있습니다";

class ExitHooks {
 public:
  virtual ~ExitHooks() = default;
  virtual void saveDownloadList() = 0;
  // The exit dialog: it sets the exit flags for its choice and closes when no transfer is left.
  virtual ExitChoice askHowToExit() = 0;
  // The list-build dialog; returns when it closes (the build may still run).
  virtual void waitForListBuild() = 0;
  virtual void closeListener() = 0;
  // The probe of a worker the exit stops (the search's is searchStopProbe).
  virtual StopProbe stopProbe(StopTarget target) = 0;
  virtual void waitForStop(const char* title, const StopProbe& probe) = 0;
  // Users, remote servers, the search form and the result list's column widths.
  virtual void saveState() = 0;
  // Connection, download and remote server lists, the FTP lock, setting strings, the temporary folder.
  virtual void freeLists() = 0;
  virtual void deleteLocks() = 0;
  // Modeless dialogs, the tray icon, the main window.
  virtual void destroyWindows() = 0;
};

// Runs the steps in order until the exit is done or ends early (cancelled, list build running).
class ExitSequence {
 public:
  ExitSequence(ExitHooks& hooks, ShellFlags& flags) : hooks_(hooks), flags_(flags) {}
  ExitOutcome run();
  // The steps carried out by the last run, in order.
  const std::vector<ExitStep>& steps() const { return steps_; }

 private:
  ExitHooks& hooks_;
  ShellFlags& flags_;
  std::vector<ExitStep> steps_;
};

// The search stops when it sees searchStopRequested; it cannot be forced.
int searchStopProbe(ShellFlags& flags, int what);
// Transfers end when the thread count is 0; asking them to stop force-closes the connections and
// cancels the downloads on the following housekeeping ticks.
int transfersStopProbe(ShellFlags& flags, int what);

// The exit dialog (resource 21) without its window.
struct ExitDialogStep {
  const char* status = nullptr;
  bool close = false;              // Cancel: the dialog ends at once
  bool openServerStatus = false;   // the server is sending files
  bool openDownloadStatus = false; // downloads are receiving
};
class ExitDialog {
 public:
  explicit ExitDialog(ShellFlags& flags) : flags_(flags) {}
  static constexpr const char* kPrompt = "종료 방법을 선택하세요";
  static constexpr unsigned kPollMilliseconds = 500;
  ExitDialogStep choose(ExitChoice choice, bool serverSending, bool downloadsReceiving);
  // A tick of the dialog's timer after a choice: true when no transfer is left.
  bool tick() const;
  bool chosen() const { return chosen_; }

 private:
  ShellFlags& flags_;
  bool chosen_ = false;
};

}  // namespace sx
