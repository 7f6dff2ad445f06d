#include "net/download_manager.h"

#include "core/files.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "net/download_transfer.h"

namespace sx {

void DownloadManager::timerPass(const RunState& run, bool deleteDownloadOk) {
  if (run.forceCancelDownloads) stopAll = true;
  if (stopAll) {
    discard(queue_.prune(true, deleteDownloadOk));
    if (queue_.empty()) stopAll = false;
    return;
  }
  discard(queue_.prune(false, deleteDownloadOk));
  if (!startsDownloads(run)) return;
  for (auto& item : queue_.schedule()) start_(queue_, std::move(item), control_);
}

void DownloadManager::prune(bool deleteDownloadOk) { discard(queue_.prune(false, deleteDownloadOk)); }

bool DownloadManager::restart(const std::shared_ptr<DownloadItem>& item) {
  if (!item || !queue_.claimRestart(*item)) return false;
  start_(queue_, item, control_);
  return true;
}

void DownloadManager::discard(const std::vector<std::shared_ptr<DownloadItem>>& removed) {
  if (!deletePartialFiles) return;
  for (const auto& item : removed) {
    if (!item->resumable || item->status == kDownloadComplete) continue;
    const std::string working = workingFileName(item->target, true);
    if (removeFile(working)) {
      const size_t folder = folderPartLength(working);
      if (folder > 1) removeFolder(std::string_view(working).substr(0, folder - 1));  // only an empty one goes
    }
  }
}

bool DownloadManager::save(Settings& settings) const {
  return saveDownloadList(settings, queue_.items());
}

int DownloadManager::resume(Settings& settings, bool resumable) {
  int added = 0;
  for (const SavedDownload& saved : loadDownloadList(settings)) {
    if (saved.target.empty() || queue_.find(saved.url, false)) continue;
    queue_.add(saved.host, saved.url, saved.target, resumable, false);
    ++added;
  }
  return added;
}

}  // namespace sx
