// The flags the shell's exit sequence and commands read, gathered in one place: the process's
// run state (core/run_state.h), the search's and the list build's flags, and the shell's own.
// The program's set is bound to the real ones; a default set (tests) keeps its own.
#pragma once
#include <atomic>

#include "core/run_state.h"

namespace sx {

struct ShellFlags {
  ShellFlags() = default;
  ShellFlags(RunState& runState, std::atomic<bool>& search, std::atomic<bool>& searchStop,
             std::atomic<bool>& buildRunning, std::atomic<bool>& buildStopRequested)
      : run(runState), searchRunning(search), searchStopRequested(searchStop), listBuildRunning(buildRunning),
        listBuildStopRequested(buildStopRequested) {}
  ShellFlags(const ShellFlags&) = delete;
  ShellFlags& operator=(const ShellFlags&) = delete;

 private:
  RunState ownRun;
  std::atomic<bool> ownSearchRunning{false};
  std::atomic<bool> ownSearchStopRequested{false};
  std::atomic<bool> ownBuildRunning{false};
  std::atomic<bool> ownBuildStopRequested{false};

 public:
  RunState& run = ownRun;
  std::atomic<bool>& searchRunning = ownSearchRunning;
  std::atomic<bool>& searchStopRequested = ownSearchStopRequested;
  std::atomic<bool>& listBuildRunning = ownBuildRunning;
  std::atomic<bool>& listBuildStopRequested = ownBuildStopRequested;
  std::atomic<bool> trayMode{false};
  std::atomic<bool> typingPause{false};

  std::atomic<bool>& refuseConnections = run.refuseConnections;
  std::atomic<bool>& forceCloseConnections = run.forceCloseConnections;
  std::atomic<bool>& forceCancelDownloads = run.forceCancelDownloads;
  std::atomic<bool>& exitCommitted = run.exitCommitted;
  std::atomic<int>& activeTransferThreads = run.activeTransferThreads;
};

ShellFlags& shellFlags();

// The stores whose locks the worker threads share (the server log and the song-text cache; the
// Windows shell opens the download manager beside them): made when the main window starts,
// deleted at exit once no thread that takes them runs.
void openSharedLocks();
void closeSharedLocks();

inline bool acceptsConnections(const ShellFlags& flags) { return acceptsConnections(flags.run); }
inline bool startsDownloads(const ShellFlags& flags) { return startsDownloads(flags.run); }
inline void setExitFlags(ShellFlags& flags, bool refuse, bool forceClose, bool forceCancel) {
  setExitFlags(flags.run, refuse, forceClose, forceCancel);
}

}  // namespace sx
