/*
 * Works out what the download status window shows and applies its commands, with no window calls
 * of its own. Items become rows of text through downStatusRow, planRefresh compares row ids with
 * item ids, and compareDownStatusCells orders cells from their text alone. The commands look items
 * up by id through itemsOf, then set request flags or ask the manager to restart them, so an id
 * that has left the queue is passed over.
 */
#include "net/down_status.h"

#include <algorithm>

#include "core/format.h"
#include "net/download_manager.h"
#include "net/download_transfer.h"

namespace sx {

namespace {

constexpr size_t kCellLimit = 520;

bool numericColumn(int column) {
  return column == kColumnSpeed || column == kColumnRatio || column == kColumnTimeLeft;
}

// The digits of a cell once "." and ":" are out, as a number (an empty cell is 0).
long long cellNumber(std::string_view cell) {
  // "1:05" gives 105 and "12.3k" gives 123, since the first other character ends the number.
  // Digits stop being added once the value reaches 100000000000000, which keeps it from
  // overflowing.
  long long value = 0;
  for (char c : cell) {
    if (c == '.' || c == ':') continue;
    if (c < '0' || c > '9') break;
    if (value < 100000000000000LL) value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string downloadFileColumn(std::string_view url, int copySubDirLevel) {
  std::string_view path = url;
  const size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    const size_t slash = url.find('/', scheme + 3);  // the parts begin after the host
    path = slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);
  }
  size_t keep = static_cast<size_t>(std::max(copySubDirLevel, 0)) + 1;
  for (size_t start = path.size(); start > 0;) {
    const size_t slash = path.rfind('/', start - 1);
    if (slash == std::string_view::npos) break;
    if (--keep == 0) return std::string(path.substr(slash + 1));
    start = slash;
  }
  return std::string(path);
}

// 125 seconds read "2:05" and 3600 read "60:00". The two-digit seconds also let the sort compare
// the bare digits, 205 against 6000.
std::string timeLeftText(int seconds) {
  if (seconds <= 0) return {};
  return formatString(kCellLimit, "%d:%02d", seconds / 60, seconds % 60);
}

DownStatusRow downStatusRow(const DownloadItem& item, int copySubDirLevel) {
  DownStatusRow row;
  row.id = item.id;
  const int status = item.status;
  const int progress = item.progress;
  const bool bytesOnly = item.total == 0 && progress > 0;  // no length: progress holds the bytes
  row.cells[kColumnHost] = item.host;
  row.cells[kColumnFile] = downloadFileColumn(item.url, copySubDirLevel);
  row.cells[kColumnSpeed] = formatString(kCellLimit, "%.01dk", item.speed / 10);
  row.cells[kColumnRatio] = bytesOnly ? std::string() : formatString(kCellLimit, "%.02d%%", progress);
  row.cells[kColumnTimeLeft] = timeLeftText(item.timeLeft);
  row.cells[kColumnStatus] = downloadStatusText(status);
  if (bytesOnly && (status == kDownloadReceiving || status == kDownloadComplete))
    row.cells[kColumnStatus] += formatString(kCellLimit, " (%,d바이트)", progress);
  return row;
}

int compareDownStatusCells(int column, std::string_view a, std::string_view b, const CellCompare& text) {
  if (!numericColumn(column)) return text(a, b);
  const long long x = cellNumber(a), y = cellNumber(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

DownStatusRefresh planRefresh(const std::vector<int>& rowIds, const std::vector<int>& itemIds) {
  DownStatusRefresh plan;
  // Counting down gives the highest index first, so deleting one row does not shift those still to
  // be deleted.
  for (size_t i = rowIds.size(); i-- > 0;)
    if (std::find(itemIds.begin(), itemIds.end(), rowIds[i]) == itemIds.end()) plan.dropRows.push_back(static_cast<int>(i));
  for (int id : itemIds)
    if (std::find(rowIds.begin(), rowIds.end(), id) == rowIds.end()) plan.addIds.push_back(id);
  return plan;
}

std::vector<std::shared_ptr<DownloadItem>> itemsOf(DownloadManager& manager, const std::vector<int>& ids) {
  std::vector<std::shared_ptr<DownloadItem>> found;
  // Walking the queue rather than ids gives list order and drops repeated ids. The pointers are
  // moved out, so items() has to return a list of its own.
  for (auto& item : manager.queue().items())
    if (std::find(ids.begin(), ids.end(), item->id) != ids.end()) found.push_back(std::move(item));
  return found;
}

void cancelDownloads(DownloadManager& manager, const std::vector<int>& ids, bool deletePartial, bool deleteDownloadOk) {
  // This flag belongs to the manager, not to the chosen items, so each cancel or stop replaces the
  // previous answer.
  manager.deletePartialFiles = deletePartial;
  for (const auto& item : itemsOf(manager, ids)) item->cancelRequested = true;
  manager.prune(deleteDownloadOk);
}

void pauseDownloads(DownloadManager& manager, const std::vector<int>& ids, bool deleteDownloadOk) {
  for (const auto& item : itemsOf(manager, ids)) item->pauseRequested = true;
  manager.prune(deleteDownloadOk);
}

int retryDownloads(DownloadManager& manager, const std::vector<int>& ids) {
  int started = 0;
  for (const auto& item : itemsOf(manager, ids)) started += manager.restart(item) ? 1 : 0;
  return started;
}

void stopAllDownloads(DownloadManager& manager, bool deletePartial) {
  manager.deletePartialFiles = deletePartial;
  manager.stopAll = true;
}

// An empty list gives false, so no question is asked for it.
bool stillReceiving(const std::vector<std::shared_ptr<DownloadItem>>& items) {
  return std::any_of(items.begin(), items.end(), [](const auto& item) {
    // A file the player holds may not get its own name later (a target already named as a
    // working file never gets another).
    return receivesIntoWorkingFile(*item) && workingFileName(item->target, true) != item->target;
  });
}

}  // namespace sx
