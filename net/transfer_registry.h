// The one lock shared by the HTTP server's connection list and the download queue's per-host
// counters: the connection threads, the download threads and the scheduler take it.
#pragma once
#include <mutex>

namespace sx {

struct TransferRegistry {
  std::mutex lock;
};

// Null before openTransferRegistry (the main window's start) and after closeTransferRegistry
// (the exit, once no transfer thread runs).
TransferRegistry* transferRegistry();
void openTransferRegistry();
void closeTransferRegistry();

}  // namespace sx
