// The program's download list between the windows and the transfer threads: the main window's
// 950 ms pass (prune, schedule, start), the stop-all and delete-partial-files flags, and the list
// saved at exit and resumed at start.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/run_state.h"
#include "net/download_queue.h"
#include "net/transfer_control.h"

namespace sx {

class Settings;

// The folders opened in the file browser after a download during this run: each once, until a
// new download into it is added.
class OpenedFolders {
 public:
  // True the first time for folder (letter case ignored); it counts as opened from then on.
  bool firstOpen(std::string_view folder);
  void forget(std::string_view folder);

 private:
  std::vector<std::string> opened_;
};

// What finished queued downloads lead to, wired by the shell: the file browser and the player
// are reached from above this folder.
struct FinishActions {
  std::function<void(const std::string& folder)> openFolder;
  // False when the player did not take the files.
  std::function<bool(const std::vector<std::string>& files, bool play)> toPlayer;
};

// Asked once by the player's play and add when an item still receives into its working file.
inline constexpr char kPlayWorkingQuestion[] =
    "받고 있는 파일을 재생하면 다 받은 후에 원래 이름으로 변경을 못합니다\n[예] 지금 당장 재생\n[아니오] 다 받은 후에 재생";
// The item's bytes are still to come into its working file (the question above applies).
bool receivesIntoWorkingFile(const DownloadItem& item);

class DownloadManager {
 public:
  using Starter = std::function<void(DownloadQueue&, std::shared_ptr<DownloadItem>, TransferControl)>;
  explicit DownloadManager(Starter start) : start_(std::move(start)) {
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

  // Gives an item marked running (one added with its own target) its thread.
  void start(std::shared_ptr<DownloadItem> item) { start_(queue_, std::move(item), control_); }

  void setFinishActions(FinishActions actions) { actions_ = std::move(actions); }
  OpenedFolders& openedFolders() { return opened_; }
  // The player's play and add of download items: complete files go now, the working file too
  // with playWorking, else an item still receiving goes once it is complete. False when the
  // player did not take the files handed now.
  bool handToPlayer(const std::vector<std::shared_ptr<DownloadItem>>& items, bool play, bool playWorking);

  DownloadQueue& queue() { return queue_; }

  std::atomic<bool> stopAll{false};
  std::atomic<bool> deletePartialFiles{false};  // the last answer to the deletion questions

 private:
  void discard(const std::vector<std::shared_ptr<DownloadItem>>& removed);
  // The folder opened and the waiting player hand-offs of items that finished since the last pass.
  void finishPass(bool openDownFolder);

  DownloadQueue queue_;
  Starter start_;
  TransferControl control_;
  FinishActions actions_;
  OpenedFolders opened_;
  std::unordered_map<int, bool> handOffs_;  // item id: play (else add) once complete
};

}  // namespace sx
