/*
 * Drives the download list in passes: finishPass reacts to items that ended, prune takes out what
 * is done, discard deletes partial files, and the picks of schedule go to the starter. Restart,
 * save and resume act on the same queue outside the pass. Player requests for items still
 * receiving are kept by item id until finishPass sees the item finished or gone.
 */
#include "net/download_manager.h"

#include <algorithm>

#include "core/cp949.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "net/download_settings.h"
#include "net/download_transfer.h"

namespace sx {

namespace {

bool isFinished(int status) { return status == kDownloadComplete || status == kDownloadCompleteNotRenamed; }

// The file that holds a finished item's bytes: its target, or the working file when the rename failed.
std::string finishedFile(const DownloadItem& item) {
  return item.status == kDownloadCompleteNotRenamed ? workingFileName(item.target, item.resumable) : item.target;
}

}  // namespace

bool OpenedFolders::firstOpen(std::string_view folder) {
  for (const std::string& known : opened_)
    if (equalsNoCase(known, folder)) return false;
  opened_.emplace_back(folder);
  return true;
}

void OpenedFolders::forget(std::string_view folder) {
  std::erase_if(opened_, [&](const std::string& known) { return equalsNoCase(known, folder); });
}

bool receivesIntoWorkingFile(const DownloadItem& item) { return item.resumable && !isFinished(item.status); }

// Splits the items into files handed over now and ids left for finishPass. Asking again for a
// waiting item overwrites its earlier choice between play and add.
bool DownloadManager::handToPlayer(const std::vector<std::shared_ptr<DownloadItem>>& items, bool play,
                                   bool playWorking) {
  std::vector<std::string> now;
  for (const auto& item : items) {
    if (isFinished(item->status) && !item->running)
      now.push_back(finishedFile(*item));
    else if (!receivesIntoWorkingFile(*item))
      now.push_back(item->target);  // a non-resumable item is received under its own name
    else if (playWorking)
      now.push_back(workingFileName(item->target, true));
    else
      handOffs_[item->id] = play;
  }
  // When everything was deferred or no player is wired, no file was turned down, so the result is
  // true.
  if (now.empty() || !actions_.toPlayer) return true;
  return actions_.toPlayer(now, play);
}

void DownloadManager::finishPass(bool openDownFolder) {
  std::vector<std::string> play, add;
  // items() returns a copy made under the queue's lock, so the callbacks below run without holding
  // it.
  const auto items = queue_.items();
  // Hand-offs of items that left the list unfinished are dropped.
  std::erase_if(handOffs_, [&](const auto& waiting) {
    return std::none_of(items.begin(), items.end(), [&](const auto& item) { return item->id == waiting.first; });
  });
  for (const auto& item : items) {
    // A finished item can stay in the list for many passes when deleteDownloadOk is off;
    // finishHandled limits its actions to one pass.
    if (item->finishHandled || item->running || !isFinished(item->status)) continue;
    item->finishHandled = true;
    if (openDownFolder && !item->ownTarget) {
      const std::string folder = item->target.substr(0, folderPartLength(item->target));
      if (!folder.empty() && opened_.firstOpen(folder) && actions_.openFolder) actions_.openFolder(folder);
    }
    if (auto waiting = handOffs_.find(item->id); waiting != handOffs_.end()) {
      (waiting->second ? play : add).push_back(finishedFile(*item));
      handOffs_.erase(waiting);
    }
  }
  if (!actions_.toPlayer) return;
  if (!play.empty()) actions_.toPlayer(play, true);
  if (!add.empty()) actions_.toPlayer(add, false);
}

void DownloadManager::timerPass(const RunState& run, bool deleteDownloadOk) {
  // Has to come before prune, which may drop complete items; a hand-off whose item has left the
  // list is erased unserved.
  finishPass(downloadSettings().openDownFolder != 0);
  if (run.forceCancelDownloads) stopAll = true;
  if (stopAll) {
    discard(queue_.prune(true, deleteDownloadOk));
    // Running items survive even prune(true), so the flag stays set over several passes until the
    // last of them has ended and been removed.
    if (queue_.empty()) stopAll = false;
    return;
  }
  discard(queue_.prune(false, deleteDownloadOk));
  if (!startsDownloads(run)) return;
  // schedule has already marked these items running under the lock; the threads are started after
  // it is released.
  for (auto& item : queue_.schedule()) start_(queue_, std::move(item), control_);
}

void DownloadManager::prune(bool deleteDownloadOk) { discard(queue_.prune(false, deleteDownloadOk)); }

bool DownloadManager::restart(const std::shared_ptr<DownloadItem>& item) {
  // The claim tests and sets running under one lock, so two callers cannot both start the same
  // item.
  if (!item || !queue_.claimRestart(*item)) return false;
  start_(queue_, item, control_);
  return true;
}

void DownloadManager::discard(const std::vector<std::shared_ptr<DownloadItem>>& removed) {
  if (!deletePartialFiles) return;
  for (const auto& item : removed) {
    // Non-resumable items are received under their own name and a complete one was renamed, so
    // neither has a working file to delete.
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
    // Each add is visible to the next find, so a URL saved twice, or already listed even as
    // complete, is not added again.
    if (saved.target.empty() || queue_.find(saved.url, false)) continue;
    queue_.add(saved.host, saved.url, saved.target, resumable, false);
    ++added;
  }
  return added;
}

}  // namespace sx
