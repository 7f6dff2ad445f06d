#include "ui/shell_state.h"

#include "catalog/list_builder.h"
#include "catalog/search_state.h"

namespace sx {

ShellFlags& shellFlags() {
  static ShellFlags flags(runState(), searchFlags().running, searchFlags().stopRequested, listBuildRunning,
                          listBuildStopRequested);
  return flags;
}

}  // namespace sx
