/*
 * Checks and fills the job for a list build, passes status texts between threads and words the
 * final result. refreshRequest copies its inputs into the job, so the job does not depend on the
 * dialog's data. TextHandOff guards one text and a pending flag with a mutex.
 */
#include "catalog/refresh_request.h"

#include "catalog/locations.h"
#include "core/cp949.h"
#include "core/files.h"

namespace sx {

RefreshRequest refreshRequest(const std::vector<std::string>& locations, const std::vector<bool>& selected,
                              bool rebuild, std::string_view groupTitle, std::string_view listFolder) {
  RefreshRequest request;
  bool any = false;
  // A selected vector shorter than locations counts as unselected for the rest.
  for (size_t i = 0; i < locations.size(); ++i) any = any || (i < selected.size() && selected[i]);
  if (!any) {
    request.message = kMsgSelectDrive;
    return request;
  }
  request.ok = true;
  request.job.locations = locations;
  request.job.selected.assign(locations.size(), false);
  for (size_t i = 0; i < locations.size() && i < selected.size(); ++i) request.job.selected[i] = selected[i];
  request.job.rebuild = rebuild;
  // The title is cut at a character boundary, so the limit cannot split a two-byte character.
  request.job.groupTitle = std::string(groupTitle.substr(0, boundaryLength(groupTitle, kGroupTitleLimit)));
  request.job.listFolder = std::string(listFolder);
  return request;
}

std::string listFolderOf(std::string_view settingsPath) {
  return std::string(settingsPath.substr(0, folderPartLength(settingsPath)));
}

bool TextHandOff::put(std::string text) {
  std::lock_guard<std::mutex> guard(lock_);
  // A text that was not yet taken is replaced: the reader gets the latest one, not a queue.
  text_ = std::move(text);
  const bool tell = !pending_;
  pending_ = true;
  return tell;
}

std::optional<std::string> TextHandOff::take() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!pending_) return std::nullopt;
  pending_ = false;
  // The returned optional is built before guard releases the lock, so a put() on the other thread
  // cannot touch text_ during the move.
  return std::move(text_);
}

}  // namespace sx

namespace sx {

std::string buildEndText(const ListBuildSummary& summary) {
  if (summary.stopped) return "목록 작성을 중단했습니다";
  // A skipped location says more than the count does; every one of them is named.
  if (!summary.problems.empty()) {
    std::string text = summary.problems.front();
    for (size_t i = 1; i < summary.problems.size(); ++i) text += " / " + summary.problems[i];
    return text;
  }
  int files = 0;
  // Locations that were not built add nothing to the count.
  for (const LocationOutcome& o : summary.locations) files += o.built ? o.counts.files : 0;
  return "목록 작성을 마쳤습니다 (파일 " + std::to_string(files) + "개)";
}

}  // namespace sx
