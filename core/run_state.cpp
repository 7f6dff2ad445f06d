/*
 * Holds the one RunState of the process, made at the first call, and answers from its flags
 * whether new work may begin.
 */
#include "core/run_state.h"

namespace sx {

RunState& runState() {
  static RunState state;
  return state;
}

bool acceptsConnections(const RunState& state) { return !state.refuseConnections && !state.exitCommitted; }

bool startsDownloads(const RunState& state) { return !state.forceCancelDownloads && !state.exitCommitted; }

// Three separate stores, so a polling thread may briefly see a mix of old and new flags.
void setExitFlags(RunState& state, bool refuse, bool forceClose, bool forceCancel) {
  state.refuseConnections = refuse;
  state.forceCloseConnections = forceClose;
  state.forceCancelDownloads = forceCancel;
}

}  // namespace sx
