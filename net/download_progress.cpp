/*
 * Computes what the progress dialog shows and decides, without touching a window. lookAtDownload
 * turns an item's fields into text, bar position and a closing flag, actionOf turns a button into
 * an action, and outcomeOf combines that action with the item's final status.
 */
#include "net/download_progress.h"

#include "core/format.h"

namespace sx {

namespace {

// Minutes are not carried into hours: 125 gives 2:05 and 3700 gives 61:40.
std::string minutesSeconds(int seconds) { return formatString(32, "%d:%02d", seconds / 60, seconds % 60); }

// Takes hundredths of a percent: 4567 gives 45, and values outside 0 to 10000 land on 0 or 100.
int clampPercent(int hundredths) { return hundredths < 0 ? 0 : hundredths > 10000 ? 100 : hundredths / 100; }

}  // namespace

std::string progressTitle(std::string_view title, std::string_view target) {
  if (!title.empty()) return std::string(title);
  return "받는중... " + std::string(target);
}

ProgressLook lookAtDownload(const DownloadItem& item, bool inList) {
  ProgressLook look;
  // Copied once, so the text, the bar and the closing test agree while a transfer goes on changing
  // the item.
  const int status = item.status;
  const int progress = item.progress, speed = item.speed;
  const bool known = item.total > 0;
  if (status == kDownloadReceiving) {
    if (known)
      look.line = formatString(120, "%.01d%%받음 %s초남음 (속도:%0.01dkBps)", progress / 10,
                               minutesSeconds(item.timeLeft), speed / 10);
    else  // without a length the progress field holds the bytes received
      look.line = formatString(120, "%,u바이트 받음 (속도:%0.01dkBps)", static_cast<unsigned>(progress), speed / 10);
  } else {
    look.line = downloadStatusText(status);
  }
  look.barPercent = known ? clampPercent(progress) : 0;
  if (status == kDownloadComplete) look.barPercent = 100;
  // A failed rename ends the item's life too; the dialog would wait for nothing.
  look.closes = !inList || (!item.running && (status == kDownloadComplete || status == kDownloadCompleteNotRenamed));
  return look;
}

DownloadOutcome outcomeOf(const DownloadItem& item, ProgressAction ended) {
  // Stop wins even if the file was completed meanwhile; completion in turn wins over Close.
  if (ended == ProgressAction::Stop) return DownloadOutcome::Stopped;
  if (item.status == kDownloadComplete && !item.running) return DownloadOutcome::Complete;
  return ended == ProgressAction::Close ? DownloadOutcome::GoesOn : DownloadOutcome::Failed;
}

ProgressAction actionOf(ProgressButton button, bool mayClose) {
  switch (button) {
    case ProgressButton::Stop:
      return ProgressAction::Stop;
    case ProgressButton::Close:
      return mayClose ? ProgressAction::Close : ProgressAction::Nothing;
    case ProgressButton::Escape:
      return mayClose ? ProgressAction::Close : ProgressAction::Stop;
  }
  return ProgressAction::Nothing;
}

}  // namespace sx
