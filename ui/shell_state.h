// Process-wide state of the shell: the flags the user interface and the worker threads share.
// Each is written by one side and polled by the other, so plain atomics are enough.
#pragma once
#include <atomic>

namespace sx {

struct ShellFlags {
  std::atomic<bool> searchRunning{false};
  std::atomic<bool> searchStopRequested{false};
  std::atomic<bool> listBuildRunning{false};
  std::atomic<bool> listBuildStopRequested{false};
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
