// The download status window without windows: the texts of its rows, the column sort, what a
// refresh adds and drops, and what its commands do to the download list.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/download_queue.h"

namespace sx {

class DownloadManager;

enum DownStatusColumn { kColumnHost, kColumnFile, kColumnSpeed, kColumnRatio, kColumnTimeLeft, kColumnStatus };
constexpr int kDownStatusColumns = 6;

// "파일명": the last copySubDirLevel + 1 parts of the URL, split at "/".
std::string downloadFileColumn(std::string_view url, int copySubDirLevel);
// "남은시간": minutes:seconds, empty for 0.
std::string timeLeftText(int seconds);

struct DownStatusRow {
  int id = 0;
  std::array<std::string, kDownStatusColumns> cells;
};
// An item's row. Without a known length the ratio stays empty and the status tells the bytes.
DownStatusRow downStatusRow(const DownloadItem& item, int copySubDirLevel);

// Header-click sorting: speed, ratio and time compare as numbers once "." and ":" are taken out
// of both; the other columns by text (the system's comparison, which the window passes).
using CellCompare = std::function<int(std::string_view, std::string_view)>;
int compareDownStatusCells(int column, std::string_view a, std::string_view b, const CellCompare& text);

// A refresh against the list's rows (their item ids, in display order): the rows whose item
// left the list (indexes, last first) and the items that have no row yet (in list order).
struct DownStatusRefresh {
  std::vector<int> dropRows;
  std::vector<int> addIds;
};
DownStatusRefresh planRefresh(const std::vector<int>& rowIds, const std::vector<int>& itemIds);

// Texts of the window's commands.
constexpr const char* kChooseDeleteText = "삭제하고자 하는 항목을 선택하세요";
constexpr const char* kAskDeletePartialText = "받던 파일을 삭제할까요?";
constexpr const char* kAskStopAllText = "받고 있는 파일을 모두 중단합니다.\n받던 파일을 삭제할까요?";
constexpr const char* kChooseRetryText = "재시도할 항목을 선택하세요";
constexpr const char* kChoosePlayText = "재생할 항목을 선택하세요";
constexpr const char* kStartPlayerText = "윈엠프(WinAmp)를 먼저 실행시키세요";
constexpr const char* kPlayerSilentText = "윈엠프(WinAmp)가 응답하지 않습니다";

// The items of the ids that are still in the list, in list order.
std::vector<std::shared_ptr<DownloadItem>> itemsOf(DownloadManager& manager, const std::vector<int>& ids);

// "받기취소" (and Delete): the answer to the deletion question becomes the delete-partial-files
// flag, the items get the cancel flag, then the list is pruned.
void cancelDownloads(DownloadManager& manager, const std::vector<int>& ids, bool deletePartial, bool deleteDownloadOk);
// "일시정지": the items get the pause flag, then the list is pruned.
void pauseDownloads(DownloadManager& manager, const std::vector<int>& ids, bool deleteDownloadOk);
// "재시도": a restart for each; how many started.
int retryDownloads(DownloadManager& manager, const std::vector<int>& ids);
// "모두지움": the answer becomes the delete-partial-files flag and every download stops.
void stopAllDownloads(DownloadManager& manager, bool deletePartial);

// "윈엠에재생", "윈엠목록추가": whether some item's file is still its working file (the question).
bool stillReceiving(const std::vector<std::shared_ptr<DownloadItem>>& items);

}  // namespace sx
