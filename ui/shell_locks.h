// The three locks the main window owns: the server connection list (which also guards the
// download queue's per-host counters), the server log and the song-text title cache. They exist
// from the start of the main window's initialisation until every thread that takes them has ended.
#pragma once
#include <mutex>

namespace sx {

struct ShellLocks {
  std::mutex connections;
  std::mutex serverLog;
  std::mutex songTextCache;
};

// Null before createShellLocks and after deleteShellLocks.
ShellLocks* shellLocks();
void createShellLocks();
void deleteShellLocks();

}  // namespace sx
