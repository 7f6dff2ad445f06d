/*
 * Turns state the callers have already observed into decisions for the main window's timers:
 * status text, whether to remember or forget the player, and whether transfers hold off the
 * power-off. The caller carries out each returned tick. After writing the line it must call
 * wrote(), or titleMayShow() takes that text for someone else's message and holds the title back.
 */
#include "ui/main_timers.h"

#include "core/cp949.h"
#include "net/power_off.h"

namespace sx {

FindPlayerTick findPlayerTick(bool windowFound, bool searchRunning, bool listBuildRunning) {
  FindPlayerTick tick;
  if (windowFound) {
    tick.remember = true;
    tick.status = kPlayerFoundText;
  } else if (!searchRunning && !listBuildRunning) {
    // A running search or build owns the status line.
    tick.status = kStartPlayerText;
  }
  return tick;
}

WatchPlayerTick watchPlayerTick(bool remembered, bool stillExists, bool searchRunning, bool listBuildRunning) {
  WatchPlayerTick tick;
  if (!remembered) return tick;
  if (!stillExists) {
    tick.vanished = true;
  } else if (!searchRunning && !listBuildRunning) {
    tick.showTitle = true;
  }
  return tick;
}

bool StatusLineHold::titleMayShow(std::string_view current, unsigned now) {
  if (current == own_) return true;
  if (!waiting_) {
    // The wait starts when foreign text is first seen; a different foreign text does not restart
    // it.
    waiting_ = true;
    since_ = now;
  }
  // Unsigned subtraction survives clock wrap: since_ 0xFFFFFF00 and now 0x00000F00 give 4096, so
  // the title may show.
  return now - since_ >= kStatusHoldMilliseconds;
}

void StatusLineHold::wrote(std::string_view text) {
  own_ = std::string(text);
  waiting_ = false;
}

std::string playerTitleText(std::string_view title) {
  return std::string(title.substr(0, boundaryLength(title, kPlayerTitleLength)));
}

bool transfersKeepPowerOn(const std::vector<ConnectionView>& connections,
                          const std::vector<std::shared_ptr<DownloadItem>>& downloads) {
  constexpr int kFirstUploadState = 11, kLastUploadState = 19;
  for (const ConnectionView& connection : connections) {
    const int status = connection.status;
    if (status == kStatusSendingDownload || status == kStatusSendingPlay ||
        (status >= kFirstUploadState && status <= kLastUploadState))
      return true;
  }
  for (const auto& item : downloads)
    if (downloadKeepsPowerOn(item->status)) return true;
  return false;
}

}  // namespace sx
