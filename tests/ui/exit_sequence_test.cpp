/*
 * Runs the exit sequence against a fake program and checks the order of its steps, its outcome and
 * the flags it leaves behind. ExitSequence calls the FakeProgram hooks, which append their names
 * to a log and act as the worker threads by changing the same ShellFlags the sequence reads. The
 * log is then compared with the list built by fullExit(). Two further tests drive ExitDialog and
 * searchStopProbe directly on flags of their own.
 */
#include "ui/exit_sequence.h"

#include "catalog/list_build_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sx::ExitChoice;
using sx::ExitOutcome;
using sx::ShellFlags;
using sx::StopTarget;

// Hooks that record what the exit does and play the part of the workers: each transfer thread
// ends on a housekeeping tick once the force flags are set (or by itself after `selfEndTicks`).
struct FakeProgram : sx::ExitHooks {
  // A reference to the flags ExitSequence also works on: the hooks see its requests, and it sees
  // the workers end. The flags must outlive this object.
  ShellFlags& flags;
  ExitChoice choice = ExitChoice::AfterDone;
  // One countdown shared by all transfers, not one for each. With two transfers and 3 ticks, the
  // first ends on the third tick and the second on the fourth, when the counter is already at -1.
  int selfEndTicks = 3;
  bool buildEndsWhenAsked = true;
  int newTransfersDuringBuild = 0;  // threads that start while the build dialog is open
  bool listenerOpen = true;
  std::vector<std::string> log;

  explicit FakeProgram(ShellFlags& f) : flags(f) {}

  void housekeepingTick() {
    if (flags.activeTransferThreads <= 0) return;
    // At most one thread ends per tick. The force flags are tested first, so the countdown does
    // not move once one of them is set.
    if (flags.forceCloseConnections || flags.forceCancelDownloads || --selfEndTicks <= 0) --flags.activeTransferThreads;
  }

  void saveDownloadList() override { log.push_back("saveDownloadList"); }
  ExitChoice askHowToExit() override {
    log.push_back("askHowToExit");
    sx::ExitDialog dialog(flags);
    const sx::ExitDialogStep step = dialog.choose(choice, true, false);
    // Cancel closes the dialog at once, with no waiting. The other choices keep it open until
    // tick() finds no transfers left.
    if (step.close) return choice;
    // The limit of 100 passes keeps a dialog that never finishes from hanging the test; the log
    // and flag checks then show the failure.
    for (int i = 0; i < 100 && !dialog.tick(); ++i) housekeepingTick();
    return choice;
  }
  void waitForListBuild() override {
    log.push_back("waitForListBuild");
    // These transfers arrive after the point where the user would have been asked about them, so
    // the later stop steps have to end them.
    flags.activeTransferThreads += newTransfersDuringBuild;
    sx::ListBuildWait wait(flags.listBuildRunning, flags.listBuildStopRequested);
    if (!buildEndsWhenAsked) return;  // the user closes the dialog while the build goes on
    wait.stop();
    // The build ends only if stop() really set the request flag, so the tick() check below also
    // proves that the request arrived.
    if (flags.listBuildStopRequested) flags.listBuildRunning = false;
    EXPECT_TRUE(wait.tick());
  }
  void closeListener() override {
    log.push_back("closeListener");
    // By now the exit must be committed and new connections and downloads refused; otherwise the
    // transfer count could grow again while the sequence waits for it to reach zero.
    EXPECT_TRUE(flags.exitCommitted);
    EXPECT_FALSE(sx::acceptsConnections(flags));
    EXPECT_FALSE(sx::startsDownloads(flags));
    listenerOpen = false;
  }
  sx::StopProbe stopProbe(StopTarget target) override {
    if (target == StopTarget::Search) return [this](int what) { return sx::searchStopProbe(flags, what); };
    // Answers 1 to kStopAsk, meaning already stopped, and 0 to anything else.
    return [](int what) { return what == sx::kStopAsk ? 1 : 0; };  // not running
  }
  void waitForStop(const char* title, const sx::StopProbe& probe) override {
    // The title is logged before the probe is asked, so a worker that was not running still
    // appears in the expected log.
    log.push_back(title);
    sx::StopWait wait(probe);
    if (wait.begin()) return;
    for (int i = 0; i < 100; ++i) {
      housekeepingTick();
      // Plays the search thread, which ends by itself after a request; nothing here stops it by
      // force.
      if (flags.searchStopRequested) flags.searchRunning = false;
      if (wait.poll()) return;
    }
    ADD_FAILURE() << "never stopped: " << title;
  }
  void saveState() override { log.push_back("saveState"); }
  void freeLists() override {
    log.push_back("freeLists");
    // Threads may still use the lists, so the listener must be closed and the transfer count at
    // zero before they are freed. deleteLocks() checks the same for the locks.
    EXPECT_FALSE(listenerOpen);
    EXPECT_EQ(flags.activeTransferThreads, 0);
  }
  void deleteLocks() override {
    log.push_back("deleteLocks");
    EXPECT_FALSE(listenerOpen);
    EXPECT_EQ(flags.activeTransferThreads, 0);
  }
  void destroyWindows() override { log.push_back("destroyWindows"); }
};

// Wait titles in the order the sequence must stop the workers.
const std::vector<std::string> kStops = {"방송자료 수집 쓰레드 종료중", "새 신청곡 검색 쓰레드 종료중",
                                         "검색을 종료하고 있습니다", "FTP서버를 종료하고 있습니다",
                                         "전송을 끝내고 있습니다"};

std::vector<std::string> fullExit(bool asked, bool build) {
  std::vector<std::string> log = {"saveDownloadList"};
  if (asked) log.push_back("askHowToExit");
  if (build) log.push_back("waitForListBuild");
  log.push_back("closeListener");
  log.insert(log.end(), kStops.begin(), kStops.end());
  // The download list is saved a second time here, after the transfers have ended, because their
  // progress may have changed it since the first save.
  for (const char* s : {"saveDownloadList", "saveState", "freeLists", "deleteLocks", "destroyWindows"})
    log.push_back(s);
  return log;
}

TEST(ExitSequence, OrderAndOutcome) {
  struct Case {
    const char* what;
    int transfers;
    ExitChoice choice;
    bool buildRunning, buildEnds, searchRunning;
    int newTransfersDuringBuild;
    ExitOutcome outcome;
    std::vector<std::string> log;
  };
  // An abandoned exit has a short log that ends before closeListener. In the last row no transfer
  // runs at the start, so askHowToExit is absent although two transfers must be ended later.
  const std::vector<Case> cases = {
      {"idle program", 0, ExitChoice::Now, false, true, false, 0, ExitOutcome::Done, fullExit(false, false)},
      {"transfers, exit now", 2, ExitChoice::Now, false, true, false, 0, ExitOutcome::Done, fullExit(true, false)},
      {"transfers, exit after they end", 2, ExitChoice::AfterDone, false, true, false, 0, ExitOutcome::Done,
       fullExit(true, false)},
      {"transfers, cancel", 2, ExitChoice::Cancel, false, true, false, 0, ExitOutcome::Cancelled,
       {"saveDownloadList", "askHowToExit"}},
      {"list build stops when asked", 0, ExitChoice::Now, true, true, true, 0, ExitOutcome::Done,
       fullExit(false, true)},
      {"list build still running: exit abandoned", 0, ExitChoice::Now, true, false, false, 0,
       ExitOutcome::ListBuildRunning, {"saveDownloadList", "waitForListBuild"}},
      {"a connection that came in during the build dialog is ended before the locks go", 0, ExitChoice::Now, true,
       true, false, 2, ExitOutcome::Done, fullExit(false, true)},
  };
  for (const auto& c : cases) {
    ShellFlags flags;
    flags.activeTransferThreads = c.transfers;
    flags.listBuildRunning = c.buildRunning;
    flags.searchRunning = c.searchRunning;
    FakeProgram program(flags);
    program.choice = c.choice;
    program.buildEndsWhenAsked = c.buildEnds;
    program.newTransfersDuringBuild = c.newTransfersDuringBuild;
    sx::ExitSequence exit(program, flags);
    EXPECT_EQ(exit.run(), c.outcome) << c.what;
    EXPECT_EQ(program.log, c.log) << c.what;
    if (c.outcome == ExitOutcome::Done) {
      EXPECT_EQ(flags.activeTransferThreads, 0) << c.what;
      EXPECT_FALSE(flags.searchRunning) << c.what;
      EXPECT_TRUE(flags.exitCommitted) << c.what;
    } else {
      // An exit that does not happen leaves the server taking connections.
      EXPECT_FALSE(flags.exitCommitted) << c.what;
      EXPECT_TRUE(sx::acceptsConnections(flags)) << c.what;
      EXPECT_FALSE(flags.forceCloseConnections || flags.forceCancelDownloads) << c.what;
    }
  }
}

TEST(ExitSequence, ExitDialogFlagsAndStatus) {
  struct Case {
    ExitChoice choice;
    bool refuse, forceClose, forceCancel;
    const char* status;
    bool close;
  };
  // Now sets all three flags, AfterDone only refuses new connections, and Cancel clears all three
  // and closes the dialog.
  const Case cases[] = {
      {ExitChoice::Now, true, true, true, "강제 종료중입니다", false},
      {ExitChoice::AfterDone, true, false, false, "완료되기를 기다리고 있습니다", false},
      {ExitChoice::Cancel, false, false, false, nullptr, true},
  };
  for (const auto& c : cases) {
    ShellFlags flags;
    flags.activeTransferThreads = 1;
    sx::setExitFlags(flags, true, true, true);  // cancel must clear what an earlier choice set
    sx::ExitDialog dialog(flags);
    EXPECT_FALSE(dialog.tick());
    const sx::ExitDialogStep step = dialog.choose(c.choice, true, false);
    EXPECT_EQ(flags.refuseConnections, c.refuse);
    EXPECT_EQ(flags.forceCloseConnections, c.forceClose);
    EXPECT_EQ(flags.forceCancelDownloads, c.forceCancel);
    EXPECT_EQ(step.close, c.close);
    if (c.status) {
      EXPECT_STREQ(step.status, c.status);
      // These two results match the true and false given to choose() above.
      EXPECT_TRUE(step.openServerStatus);
      EXPECT_FALSE(step.openDownloadStatus);
      EXPECT_FALSE(dialog.tick());  // still one transfer
      flags.activeTransferThreads = 0;
      EXPECT_TRUE(dialog.tick());
    }
  }
}

TEST(ExitSequence, SearchProbeCannotBeForced) {
  ShellFlags flags;
  flags.searchRunning = true;
  // 0 means still running. The force call changes neither flag, and a request only sets
  // searchStopRequested; the answer becomes 1 once the search clears searchRunning.
  EXPECT_EQ(sx::searchStopProbe(flags, sx::kStopAsk), 0);
  sx::searchStopProbe(flags, sx::kStopForce);
  EXPECT_FALSE(flags.searchStopRequested);
  EXPECT_TRUE(flags.searchRunning);
  sx::searchStopProbe(flags, sx::kStopRequest);
  EXPECT_TRUE(flags.searchStopRequested);
  flags.searchRunning = false;
  EXPECT_EQ(sx::searchStopProbe(flags, sx::kStopAsk), 1);
}

}  // namespace
