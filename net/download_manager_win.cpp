/*
 * Holds the one DownloadManager, made on first call over the transfer registry's lock; without a
 * registry the call gives null and a later call tries again.
 */
#include "net/download_manager_win.h"

#include "net/download_transfer_win.h"
#include "net/transfer_registry.h"

namespace sx {

namespace {
std::unique_ptr<DownloadManager> manager;
}  // namespace

DownloadManager* downloadManager() {
  if (!manager) {
    TransferRegistry* registry = transferRegistry();
    if (!registry) return nullptr;
    manager = std::make_unique<DownloadManager>(registry->lock, startTransferThread);
  }
  return manager.get();
}

void closeDownloadManager() { manager.reset(); }

}  // namespace sx
