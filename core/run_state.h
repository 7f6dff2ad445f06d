// The process flags that the servers and the downloads read: whether new connections are taken
// and downloads started, whether running ones must end, and how many transfer threads run.
// Each is written by one side and polled by the other, so plain atomics are enough.
#pragma once
#include <atomic>

namespace sx {

struct RunState {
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

RunState& runState();

// What the listener's accept and the download scheduler ask before they start anything new.
bool acceptsConnections(const RunState& state);
bool startsDownloads(const RunState& state);

// The exit dialog's flags: "바로종료" sets all three, "완료된 후 종료" only the refusal,
// "종료취소" clears them.
void setExitFlags(RunState& state, bool refuse, bool forceClose, bool forceCancel);

}  // namespace sx
