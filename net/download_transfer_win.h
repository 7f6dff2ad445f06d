// The download thread: one run of an item over a socket.
#pragma once
#include <memory>

#include "net/download_queue.h"
#include "net/transfer_control.h"

namespace sx {

// Starts the run of an item the caller marked running (schedule, claimRestart, or an item with
// its own target). The thread is counted in runState().activeTransferThreads until its last
// step, right after the item's running flag is cleared; queue must stay until that count is 0.
void startTransferThread(DownloadQueue& queue, std::shared_ptr<DownloadItem> item, TransferControl control);

}  // namespace sx
