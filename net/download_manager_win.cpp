#include "net/download_manager_win.h"

#include "net/download_transfer_win.h"

namespace sx {

namespace {
std::unique_ptr<DownloadManager> manager;
}  // namespace

DownloadManager* downloadManager() { return manager.get(); }

void openDownloadManager() {
  if (!manager) manager = std::make_unique<DownloadManager>(startTransferThread);
}

void closeDownloadManager() { manager.reset(); }

}  // namespace sx
