/*
 * Binds the shell's single flag set, on first use, to the flags that the run state, the search and
 * the list build already own, and opens or closes the shared locks through their owners.
 */
#include "ui/shell_state.h"

#include "catalog/list_builder.h"
#include "catalog/search_state.h"
#include "net/transfer_registry.h"
#include "pages/song_text_cache.h"
#include "serving/server_log.h"

namespace sx {

ShellFlags& shellFlags() {
  static ShellFlags flags(runState(), searchFlags().running, searchFlags().stopRequested, listBuildRunning,
                          listBuildStopRequested);
  return flags;
}

void openSharedLocks() {
  openTransferRegistry();
  openServerLog();
  openSongTextCache();
}

void closeSharedLocks() {
  closeTransferRegistry();
  closeServerLog();
  closeSongTextCache();
}

}  // namespace sx
