// Process-wide state of the shell: the flags the user interface and the worker threads share.
// Each is written by one side and polled by the other, so plain atomics are enough.
#pragma once
#include <atomic>

namespace sx {

struct ShellFlags {
  ShellFlags() = default;
  // The program's flags bind the list-build pair to the build's own (catalog/list_builder.h), so
  // the shell sees and stops the real build; a default set (tests) keeps its own.
  ShellFlags(std::atomic<bool>& buildRunning, std::atomic<bool>& buildStopRequested)
      : listBuildRunning(buildRunning), listBuildStopRequested(buildStopRequested) {}
  ShellFlags(const ShellFlags&) = delete;
  ShellFlags& operator=(const ShellFlags&) = delete;

  std::atomic<bool> searchRunning{false};
  std::atomic<bool> searchStopRequested{false};
  std::atomic<bool> ownBuildRunning{false};
  std::atomic<bool> ownBuildStopRequested{false};
  std::atomic<bool>& listBuildRunning = ownBuildRunning;
  std::atomic<bool>& listBuildStopRequested = ownBuildStopRequested;
  std::atomic<bool> trayMode{false};
  std::atomic<bool> typingPause{false};

  // The three flags of the exit dialog.
  std::atomic<bool> refuseConnections{false};
  std::atomic<bool> forceCloseConnections{false};
  std::atomic<bool> forceCancelDownloads{false};
  // Set once the exit can no longer be cancelled: from then on no connection is accepted and no
  // download starts, whatever the exit dialog's flags say.
  std::atomic<bool> exitCommitted{false};

  // HTTP connection threads plus download threads that are running. A thread's starter counts it
  // before the thread exists; the thread uncounts itself as its last act.
  std::atomic<int> activeTransferThreads{0};
};

ShellFlags& shellFlags();

// What the listener's accept and the download scheduler ask before they start anything new.
bool acceptsConnections(const ShellFlags& flags);
bool startsDownloads(const ShellFlags& flags);

// The exit dialog's flags: "바로종료" sets all three, "완료된 후 종료" only the refusal,
// "종료취소" clears them.
void setExitFlags(ShellFlags& flags, bool refuse, bool forceClose, bool forceCancel);

}  // namespace sx
