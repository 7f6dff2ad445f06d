#include "ui/shell_state.h"

#include "catalog/list_builder.h"

namespace sx {

ShellFlags& shellFlags() {
  static ShellFlags flags(listBuildRunning, listBuildStopRequested);
  return flags;
}

bool acceptsConnections(const ShellFlags& flags) { return !flags.refuseConnections && !flags.exitCommitted; }

bool startsDownloads(const ShellFlags& flags) { return !flags.forceCancelDownloads && !flags.exitCommitted; }

void setExitFlags(ShellFlags& flags, bool refuse, bool forceClose, bool forceCancel) {
  flags.refuseConnections = refuse;
  flags.forceCloseConnections = forceClose;
  flags.forceCancelDownloads = forceCancel;
}

}  // namespace sx
