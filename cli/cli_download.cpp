/*
 * Downloads the given URLs through a queue until each item is settled or a stop is requested.
 * Arguments become options, and each usable URL becomes one queue item with its target path.
 * Passes then follow: start what the queue schedules, wait, print changes and give up items that
 * have used their tries. Transfers run on threads that use the queue, so it has to stay alive
 * until the last of them has ended; then the results are printed.
 */
#include "cli/cli_download.h"

#include <map>

#include "core/format.h"
#include "net/http_request.h"

namespace sx {

namespace {

// Only digits and at most four of them get through, so std::stoi can neither throw nor overflow; a
// sign is refused.
bool parseCount(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

// An item the queue will not pick again, or one the tool gave up.
bool settled(const DownloadItem& item) {
  // A running item is unsettled even once cancelled, because its transfer is still at work on it.
  if (item.running) return false;
  const int status = item.status;
  return item.cancelRequested || status == kDownloadComplete || status == kDownloadCompleteNotRenamed ||
         status == kDownloadCancelled || status == kDownloadPaused || status == 401 || status == 404;
}

std::string progressLine(const DownloadItem& item) {
  const int progress = item.progress, speed = item.speed, left = item.timeLeft;
  // With a known total, progress is in hundredths of a percent, otherwise it is a byte count.
  // Progress 4567, speed 1234 and 125 seconds left print as 45.6% 12.3kB/s 2:05.
  if (item.total > 0)
    return formatString(700, "%s %d.%d%% %d.%dkB/s %d:%02d\n", item.url, progress / 100, progress / 10 % 10,
                        speed / 100, speed / 10 % 10, left / 60, left % 60);
  return formatString(700, "%s %d bytes %d.%dkB/s\n", item.url, progress, speed / 100, speed / 10 % 10);
}

}  // namespace

bool parseDownloadArgs(const std::vector<std::string>& args, DownloadOptions& options, const TextSink& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option standing last without its value falls through to the unexpected-argument branch; a
    // lone "-" is taken as a URL.
    const bool hasValue = i + 1 < args.size();
    if (a == "--folder" && hasValue) {
      options.folder = args[++i];
    } else if (a == "--levels" && hasValue) {
      if (!parseCount(args[++i], 0, 20, options.levels)) {
        err("sonarix-cli download: --levels takes 0 to 20\n");
        return false;
      }
    } else if (a == "--tries" && hasValue) {
      if (!parseCount(args[++i], 1, 1000, options.tries)) {
        err("sonarix-cli download: --tries takes 1 to 1000\n");
        return false;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      err("sonarix-cli download: unexpected argument \"" + a + "\"\n");
      return false;
    } else {
      options.urls.push_back(a);
    }
  }
  if (options.folder.empty()) {
    err("sonarix-cli download: give the download folder with --folder\n");
    return false;
  }
  if (options.urls.empty()) {
    err("sonarix-cli download: no URL given\n");
    return false;
  }
  // At least one character is kept, so "/" stays the root while "/srv/dl//" becomes "/srv/dl".
  while (options.folder.size() > 1 && (options.folder.back() == '\\' || options.folder.back() == '/'))
    options.folder.pop_back();
  return true;
}

int runDownloads(const DownloadOptions& options, const DownloadPlatform& platform, const TextSink& out,
                 const TextSink& err) {
  DownloadQueue queue;
  bool refused = false;
  for (const std::string& url : options.urls) {
    std::optional<std::string> target = downloadTarget(url, options.folder, options.levels);
    SplitUrl split = splitUrl(url);
    if (!target || split.host.empty() || !split.path) {
      err("\"" + url + "\": 받을 파일 이름을 주소에서 만들 수 없어 받지 않습니다\n");
      refused = true;
      continue;
    }
    if (queue.find(url, false)) continue;
    queue.add(split.host, url, *target, true, false);
  }

  std::map<int, int> runs;        // item id: runs started
  std::map<int, int> lastStatus;  // item id: the status last printed
  const auto stopped = [&] { return platform.stop && *platform.stop; };
  for (int pass = 1; !stopped(); ++pass) {
    for (const auto& item : queue.schedule()) {
      // Counted at the start: with --tries 3 the third start brings the count to 3, and if that
      // run ends with a status above 8 the item is cancelled below.
      ++runs[item->id];
      out(formatString(700, "pass %d start %s\n", pass, item->url));
      platform.start(queue, item);
    }
    // Short slices let a stop request cut the wait after about 50 ms.
    for (uint32_t waited = 0; waited < kSchedulerPassMs && !stopped(); waited += 50) platform.sleep(50);
    bool allSettled = true;
    for (const auto& item : queue.items()) {
      const int status = item->status;
      if (status == kDownloadReceiving) out(progressLine(*item));
      auto last = lastStatus.find(item->id);
      // A retry that fails with the same status as before prints nothing new, as lastStatus still
      // holds it.
      if (status != kDownloadWaiting && status != kDownloadReceiving && (last == lastStatus.end() || last->second != status)) {
        lastStatus[item->id] = status;
        out(formatString(700, "%s %d %s\n", item->url, status, downloadStatusText(status)));
      }
      // The program retries failed items without end; a script wants an end.
      if (!item->running && status > 8 && runs[item->id] >= options.tries) item->cancelRequested = true;
      if (!settled(*item)) allSettled = false;
    }
    if (allSettled) break;
  }
  // The transfers see the stop flag within one wait; the queue must outlive them.
  while (platform.runningThreads() > 0) platform.sleep(20);

  bool allArrived = !refused;
  for (const auto& item : queue.items()) {
    const int status = item->status;
    // An item that is complete but not renamed counts as settled, yet it still makes the exit code
    // 1.
    if (status != kDownloadComplete) allArrived = false;
    out(formatString(1400, "result %d %s %s\n", status, item->url, item->target));
  }
  if (stopped()) out("stopped: the working files (.mini) stay for a later run\n");
  return allArrived ? 0 : 1;
}

int downloadCommand(const std::vector<std::string>& args, const TextSink& out, const TextSink& err) {
  DownloadOptions options;
  if (!parseDownloadArgs(args, options, err)) return 2;
  return performDownloads(options, out, err);
}

}  // namespace sx
