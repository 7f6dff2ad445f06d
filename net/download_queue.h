// The download list and its per-host queues: what is added, which item of a host starts next,
// what leaves the list, and the texts of the statuses. The transfer threads and the windows use
// it; it holds no thread of its own. The list and the host counters are guarded by its own lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class Settings;

enum DownloadStatus : int {
  kDownloadWaiting = 0,
  kDownloadConnecting = 2,
  kDownloadReceiving = 3,
  kDownloadComplete = 4,
  kDownloadCompleteNotRenamed = 5,
  kDownloadCancelled = 6,
  kDownloadPaused = 7,
  kDownloadNoMemory = 100,
  kDownloadNotHttp = 101,
  kDownloadBadAddress = 102,
  kDownloadCannotCreate = 103,
  kDownloadNoAnswer = 104,
  kDownloadDiskFull = 105,
  kDownloadWriteFailed = 106,
  kDownloadTooLong = 107,
  kDownloadConnectionLost = 108,
  kDownloadNoData = 109,
};

// The status column's text; "오류: %d" for a status without a text of its own.
std::string downloadStatusText(int status);

struct DownloadItem {
  int id = 0;
  // Fixed once the item is made.
  std::string host;
  std::string url;
  std::string target;
  bool resumable = false;
  bool ownTarget = false;  // named by the requesting part: starts at once, counted on no host queue
  // Written by the item's thread, read by the windows.
  std::atomic<int> status{kDownloadWaiting};
  std::atomic<int> speed{0};       // hundredths of kB (1000 bytes) per second
  std::atomic<int> progress{0};    // hundredths of a percent, or bytes received without a length
  std::atomic<int> timeLeft{0};    // seconds
  std::atomic<int64_t> total{0};   // Content-Length plus the resume offset; 0 when unknown
  std::atomic<bool> running{false};
  std::atomic<bool> cancelRequested{false};
  std::atomic<bool> pauseRequested{false};
  // The interface thread's: what a finished item leads to has been done.
  bool finishHandled = false;
};

class DownloadQueue {
 public:
  DownloadQueue() = default;
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  // The item of a URL (letter case ignored); with skipCompleted, complete items do not count.
  std::shared_ptr<DownloadItem> find(std::string_view url, bool skipCompleted) const;
  // Appends an item. One with its own target is marked running (its thread starts at once);
  // the others are counted on their host's queue, whose new-item flag lets the scheduler start.
  std::shared_ptr<DownloadItem> add(std::string_view host, std::string_view url, std::string_view target,
                                    bool resumable, bool ownTarget);

  // One scheduler pass: at most one item per host, marked running; the caller starts their
  // threads. Waiting items of a host go before failed ones (401 and 404 are never retried).
  std::vector<std::shared_ptr<DownloadItem>> schedule();
  // Removes what is done (all, or cancelled, or complete with deleteDownloadOk) and not running.
  std::vector<std::shared_ptr<DownloadItem>> prune(bool all, bool deleteDownloadOk);
  // A paused or failed item that is neither cancelled nor running may run again (marked running).
  bool claimRestart(DownloadItem& item);

  // The receiving phase of an item's thread: the host's count, and its new-item flag at the end
  // so that the host's next item may start.
  void beginReceiving(const DownloadItem& item);
  void endReceiving(const DownloadItem& item);

  std::vector<std::shared_ptr<DownloadItem>> items() const;
  int receivingTransfers() const;
  bool empty() const;

 private:
  struct HostQueue {
    std::string host;
    int items = 0;
    int receiving = 0;
    int receivingAtLastStart = 0;
    int countdown = 0;
    bool newItem = false;
  };
  HostQueue* hostOf(std::string_view host);
  bool startAllowed(HostQueue& queue);

  mutable std::mutex lock_;
  std::vector<std::shared_ptr<DownloadItem>> items_;
  std::vector<HostQueue> hosts_;
  int nextId_ = 1;
};

// The target of a queued download: the last copySubDirLevel + 1 components of the URL's path
// below folder. Empty, "." and ".." components are dropped; nothing for a component a file name
// cannot hold (":", *?"<>|, control bytes, device names, dot-and-blank names), for a URL without
// a file name, and for a path that would pass 259 bytes.
std::optional<std::string> downloadTarget(std::string_view url, std::string_view folder, int copySubDirLevel);

// The saved list: section DownloadList, keys "0", "1" ... with "\"host\" \"url\" \"target\""
// scrambled, then an empty value. Complete items are not saved.
struct SavedDownload {
  std::string host, url, target;
};
bool saveDownloadList(Settings& settings, const std::vector<std::shared_ptr<DownloadItem>>& items);
std::vector<SavedDownload> loadDownloadList(Settings& settings);

}  // namespace sx
