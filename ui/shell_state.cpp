#include "ui/shell_state.h"

#include "catalog/list_builder.h"
#include "catalog/search_state.h"
#include "core/fsys.h"
#include "pages/song_text_cache.h"
#include "serving/server_log.h"

namespace sx {

ShellFlags& shellFlags() {
  static ShellFlags flags(runState(), searchFlags().running, searchFlags().stopRequested, listBuildRunning,
                          listBuildStopRequested);
  return flags;
}

void openSharedLocks() {
  openServerLog(serverLogPathFor(executablePath()));
  openSongTextCache();
}

void closeSharedLocks() {
  closeServerLog();
  closeSongTextCache();
}

}  // namespace sx
