// "sonarix-cli download": the download queue, its scheduler and the resuming transfers without
// a window. Progress lines on the console; a stop (Ctrl+C) leaves the working files for a later run.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "net/download_queue.h"

namespace sx {

struct DownloadOptions {
  std::string folder;
  int levels = 1;  // folder levels of the remote path repeated below the folder
  int tries = 3;   // runs of an item before the tool gives it up (the program retries for ever)
  std::vector<std::string> urls;
};

// Reads the arguments after the command word; false with the reason in err.
bool parseDownloadArgs(const std::vector<std::string>& args, DownloadOptions& options, const TextSink& err);

// What the platform gives the run: the transfer thread, a wait, the count of running threads
// and the stop flag (which the transfers read too).
struct DownloadPlatform {
  std::function<void(DownloadQueue&, std::shared_ptr<DownloadItem>)> start;
  std::function<void(uint32_t ms)> sleep;
  std::function<int()> runningThreads;
  const std::atomic<bool>* stop = nullptr;
};

inline constexpr uint32_t kSchedulerPassMs = 950;

// The queue's run until every item is complete or given up, or the stop flag is set. 0 when
// every file arrived, 1 otherwise.
int runDownloads(const DownloadOptions& options, const DownloadPlatform& platform, const TextSink& out,
                 const TextSink& err);

// 0, 1, or 2 on wrong usage.
int downloadCommand(const std::vector<std::string>& args, const TextSink& out, const TextSink& err);

// The platform side (cli_download_win.cpp); natively it says that the build has no socket layer.
int performDownloads(const DownloadOptions& options, const TextSink& out, const TextSink& err);

}  // namespace sx
