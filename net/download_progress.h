// What the "Downloading" dialog shows and decides, apart from its window: the title, the line
// and the bar of each look at the item, when it closes by itself, and what its buttons mean.
#pragma once
#include <string>
#include <string_view>

#include "net/download_queue.h"

namespace sx {

inline constexpr char kDownloadingTitle[] = "목록을 받고 있습니다";
inline constexpr unsigned kProgressLookMs = 500;

// The caller's title, else "받는중... " with the target path.
std::string progressTitle(std::string_view title, std::string_view target);

struct ProgressLook {
  std::string line;
  int barPercent = 0;
  bool closes = false;  // the item is complete (or gone): the dialog ends by itself
};
// inList: the item is still in the download list.
ProgressLook lookAtDownload(const DownloadItem& item, bool inList);

// The dialog's result: only Complete means the file is there whole, for callers that unpack it.
enum class DownloadOutcome {
  Complete,
  GoesOn,     // the window was closed; the download goes on (or stays failed in the list)
  Stopped,    // "다운중단": the item was cancelled
  Failed,     // ended without its file (a cancel from elsewhere, a rename that failed)
  NotStarted, // nothing was added (the user cancelled the question, the URL was refused, no list)
};

// What the buttons and Escape do: "다운중단" stops, "창닫기" closes; Escape is "창닫기" when the
// window may be closed, else "다운중단". Nothing: the dialog ended by itself (or stays).
enum class ProgressButton { Stop, Close, Escape };
enum class ProgressAction { Stop, Close, Nothing };
ProgressAction actionOf(ProgressButton button, bool mayClose);

// The result once the dialog ended as ended says.
DownloadOutcome outcomeOf(const DownloadItem& item, ProgressAction ended);

}  // namespace sx
