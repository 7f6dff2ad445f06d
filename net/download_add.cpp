/*
 * Turns one request for a URL into at most one new list entry. An item the list already holds for
 * that URL goes to restart; a given target is added already marked running and gets its thread
 * here. Otherwise a path is built below the queue folder, a file of that name is settled through
 * ask, and the item waits for schedule.
 */
#include "net/download_add.h"

#include <optional>

#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"

namespace sx {

AddOutcome addDownload(DownloadManager& manager, std::string_view host, std::string_view url, std::string_view target,
                       bool skipCompleted, const QueuedPlace& place, const AskSameName& ask) {
  DownloadQueue& queue = manager.queue();
  if (auto found = queue.find(url, skipCompleted)) {
    manager.restart(found);
    return {AddOutcome::Kind::Found, found};
  }
  if (!target.empty()) {
    auto item = queue.add(host, url, target, true, true);
    manager.start(item);
    return {AddOutcome::Kind::Added, item};
  }
  const std::optional<std::string> placed = downloadTarget(url, place.folder, place.levels);
  if (!placed) return {AddOutcome::Kind::Refused, nullptr};
  if (pathKindOf(*placed) == PathKind::File) {
    switch (ask(formatString(placed->size() + 80, kSameNameQuestion, *placed))) {
      case AddAnswer::Yes:
        removeFile(*placed);
        break;
      case AddAnswer::No:
        return {AddOutcome::Kind::Kept, nullptr};
      case AddAnswer::Cancel:
        return {AddOutcome::Kind::Cancelled, nullptr};
    }
  }
  // finishPass cuts its folder the same way, so the two strings match and the folder can open
  // again.
  manager.openedFolders().forget(std::string_view(*placed).substr(0, folderPartLength(*placed)));
  return {AddOutcome::Kind::Added, queue.add(host, url, *placed, place.resumable, false)};
}

}  // namespace sx
