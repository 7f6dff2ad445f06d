/*
 * Carries out the program's exit as a loop over steps, where each case does its work through the
 * hooks and names the next step. The run can end early while transfers are being asked about or a
 * list build goes on; from the commit step onward it goes through to the end. Workers are stopped
 * and transfers waited for before state is saved, and lists, locks and windows go last, in that
 * order. The exit dialog's model and the stop probes work on the same ShellFlags as the sequence.
 */
#include "ui/exit_sequence.h"

namespace sx {

const char* stopTitle(StopTarget target) {
  switch (target) {
    case StopTarget::BroadcastMonitor:
      return "방송자료 수집 쓰레드 종료중";
    case StopTarget::RequestPoller:
      return "새 신청곡 검색 쓰레드 종료중";
    case StopTarget::Search:
      return "검색을 종료하고 있습니다";
    case StopTarget::Ftp:
      return "FTP서버를 종료하고 있습니다";
  }
  return "";
}

// Answers kStopAsk with 1 once the search has ended and 0 while it runs. A stop request just sets
// the flag and returns 0, so the caller has to ask again to learn of the end.
int searchStopProbe(ShellFlags& flags, int what) {
  if (what == kStopAsk) return flags.searchRunning ? 0 : 1;
  if (what == kStopRequest) flags.searchStopRequested = true;
  return 0;
}

// Whatever is not kStopAsk counts as a request to stop here, unlike in searchStopProbe.
int transfersStopProbe(ShellFlags& flags, int what) {
  if (what == kStopAsk) return flags.activeTransferThreads <= 0 ? 1 : 0;
  flags.forceCloseConnections = true;
  flags.forceCancelDownloads = true;
  return 0;
}

ExitOutcome ExitSequence::run() {
  steps_.clear();
  ExitStep step = ExitStep::SaveDownloadList;
  for (;;) {
    // Recorded before the step's work, so a run cancelled in the exit dialog leaves
    // SaveDownloadList and AskTransfers in the list, and a full run leaves all 15 steps.
    steps_.push_back(step);
    switch (step) {
      case ExitStep::SaveDownloadList:
        hooks_.saveDownloadList();
        step = ExitStep::AskTransfers;
        break;
      case ExitStep::AskTransfers:
        // With no active transfer the dialog is skipped. Now and AfterDone both carry on; they
        // differ in the flags the dialog has set by then.
        if (flags_.activeTransferThreads > 0 && hooks_.askHowToExit() == ExitChoice::Cancel) {
          setExitFlags(flags_, false, false, false);
          return ExitOutcome::Cancelled;
        }
        step = ExitStep::ListBuild;
        break;
      case ExitStep::ListBuild:
        if (flags_.listBuildRunning) {
          hooks_.waitForListBuild();
          // Read again because the wait can return while the build still runs.
          if (flags_.listBuildRunning) {
            // The exit is abandoned: the server goes on taking connections.
            setExitFlags(flags_, false, false, false);
            return ExitOutcome::ListBuildRunning;
          }
        }
        step = ExitStep::Commit;
        break;
      case ExitStep::Commit:
        // Nothing new starts from here, whatever the exit dialog chose, and the listener goes
        // before any list it feeds is freed.
        flags_.exitCommitted = true;
        flags_.refuseConnections = true;
        hooks_.closeListener();
        step = ExitStep::StopBroadcastMonitor;
        break;
      case ExitStep::StopBroadcastMonitor:
        hooks_.waitForStop(stopTitle(StopTarget::BroadcastMonitor), hooks_.stopProbe(StopTarget::BroadcastMonitor));
        step = ExitStep::StopRequestPoller;
        break;
      case ExitStep::StopRequestPoller:
        hooks_.waitForStop(stopTitle(StopTarget::RequestPoller), hooks_.stopProbe(StopTarget::RequestPoller));
        step = ExitStep::StopSearch;
        break;
      case ExitStep::StopSearch:
        hooks_.waitForStop(stopTitle(StopTarget::Search), hooks_.stopProbe(StopTarget::Search));
        step = ExitStep::StopFtp;
        break;
      case ExitStep::StopFtp:
        hooks_.waitForStop(stopTitle(StopTarget::Ftp), hooks_.stopProbe(StopTarget::Ftp));
        step = ExitStep::WaitTransfers;
        break;
      case ExitStep::WaitTransfers:
        hooks_.waitForStop(kTransfersStopTitle, [this](int what) { return transfersStopProbe(flags_, what); });
        step = ExitStep::SaveDownloadListAgain;
        break;
      case ExitStep::SaveDownloadListAgain:
        // The transfers that ended since the first save changed the list.
        hooks_.saveDownloadList();
        step = ExitStep::SaveState;
        break;
      case ExitStep::SaveState:
        hooks_.saveState();
        step = ExitStep::FreeLists;
        break;
      case ExitStep::FreeLists:
        hooks_.freeLists();
        step = ExitStep::DeleteLocks;
        break;
      case ExitStep::DeleteLocks:
        hooks_.deleteLocks();
        step = ExitStep::DestroyWindows;
        break;
      case ExitStep::DestroyWindows:
        hooks_.destroyWindows();
        step = ExitStep::Finished;
        break;
      case ExitStep::Finished:
        return ExitOutcome::Done;
    }
  }
}

// Sets the exit flags for the choice and tells the dialog what to show. Cancel returns before
// chosen_ is set, so tick() does not start to report an end because of it.
ExitDialogStep ExitDialog::choose(ExitChoice choice, bool serverSending, bool downloadsReceiving) {
  ExitDialogStep step;
  switch (choice) {
    case ExitChoice::Now:
      setExitFlags(flags_, true, true, true);
      step.status = "강제 종료중입니다";
      break;
    case ExitChoice::AfterDone:
      setExitFlags(flags_, true, false, false);
      step.status = "완료되기를 기다리고 있습니다";
      break;
    case ExitChoice::Cancel:
      setExitFlags(flags_, false, false, false);
      step.close = true;
      return step;
  }
  chosen_ = true;
  step.openServerStatus = serverSending;
  step.openDownloadStatus = downloadsReceiving;
  return step;
}

// Stays false until a choice is made, even with no transfer left, so the dialog cannot end before
// the user has answered.
bool ExitDialog::tick() const { return chosen_ && flags_.activeTransferThreads <= 0; }

}  // namespace sx
