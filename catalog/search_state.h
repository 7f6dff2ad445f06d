// Whether the window's search runs and whether it was asked to stop: set by the starter before
// the search thread exists, cleared by the thread as its last act, polled by the shell and the
// catalogue's own dialogs (a disc catalogue is not merged while a search reads them).
#pragma once
#include <atomic>

namespace sx {

struct SearchFlags {
  std::atomic<bool> running{false};
  std::atomic<bool> stopRequested{false};
};

SearchFlags& searchFlags();

}  // namespace sx
