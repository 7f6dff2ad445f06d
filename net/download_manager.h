// The program's download list between the windows and the transfer threads: the main window's
// 950 ms pass (prune, schedule, start), the stop-all and delete-partial-files flags, and the list
// saved at exit and resumed at start.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "core/run_state.h"
#include "net/download_queue.h"
#include "net/transfer_control.h"

namespace sx {

class Settings;

class DownloadManager {
 public:
  using Starter = std::function<void(DownloadQueue&, std::shared_ptr<DownloadItem>, TransferControl)>;
  DownloadManager(std::mutex& lock, Starter start) : queue_(lock), start_(std::move(start)) {
    control_.stopAll = &stopAll;
  }

  // The timer's pass: with stop-all (or the exit's cancel flag) every item that is not running
  // leaves the list and the flag clears once the list is empty; otherwise finished items leave
  // and the scheduler starts the next of each host (not while the exit forbids new downloads).
  void timerPass(const RunState& run, bool deleteDownloadOk);
  // What the status window's commands leave behind goes at once: cancelled items, and complete
  // ones with deleteDownloadOk (partial files too while the delete-partial-files flag is set).
  void prune(bool deleteDownloadOk);
  // A paused or failed item that is neither cancelled nor running starts again; false otherwise.
  bool restart(const std::shared_ptr<DownloadItem>& item);
  // Saves the unfinished items (at exit).
  bool save(Settings& settings) const;
  // The saved list back as waiting items of their host queues; the number added.
  int resume(Settings& settings, bool resumable);

  DownloadQueue& queue() { return queue_; }

  std::atomic<bool> stopAll{false};
  std::atomic<bool> deletePartialFiles{false};  // the last answer to the deletion questions

 private:
  void discard(const std::vector<std::shared_ptr<DownloadItem>>& removed);

  DownloadQueue queue_;
  Starter start_;
  TransferControl control_;
};

}  // namespace sx
