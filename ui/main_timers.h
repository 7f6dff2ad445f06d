// The main window's timers and what timers 1 and 2 do about the player window, without windows.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "httpfs/connection_store.h"
#include "net/download_queue.h"

namespace sx {

constexpr unsigned kTimerFindPlayer = 1, kTimerHousekeeping = 2, kTimerTypingPause = 4, kTimerMinute = 5,
                   kTimerVolumeStep = 6, kTimerTypedSearch = 7;
constexpr unsigned kFindPlayerPeriod = 4000, kHousekeepingPeriod = 950, kTypingPausePeriod = 20000,
                   kMinutePeriod = 60000, kVolumeStepPeriod = 100, kTypedSearchDelay = 300;

constexpr const char* kPlayerFoundText = "WinAmp를 찾았습니다";
constexpr const char* kStartPlayerText = "WinAmp를 실행하세요";
constexpr size_t kPlayerTitleLength = 127;

// Timer 1: looking for the player's main window.
struct FindPlayerTick {
  bool remember = false;       // found: remember it, stop timer 1, enable 73/75/77, disable 78
  const char* status = nullptr;  // text for the status line, null: leave it
};
FindPlayerTick findPlayerTick(bool windowFound, bool searchRunning, bool listBuildRunning);

// Timer 2, the part about the remembered player window.
struct WatchPlayerTick {
  bool showTitle = false;  // copy the player's title (the song) to the status line
  bool vanished = false;   // forget it, restart timer 1, disable 73/75/77, enable 78
};
WatchPlayerTick watchPlayerTick(bool remembered, bool stillExists, bool searchRunning, bool listBuildRunning);

// Timer 2 leaves another message in the status line (the end of a list build, say) readable for a
// few seconds before the player's title takes the line again.
constexpr unsigned kStatusHoldMilliseconds = 4000;
class StatusLineHold {
 public:
  // current: the line's text; now: a millisecond clock. True when the title may be written.
  bool titleMayShow(std::string_view current, unsigned now);
  // The timers wrote text themselves.
  void wrote(std::string_view text);

 private:
  std::string own_;
  bool waiting_ = false;
  unsigned since_ = 0;
};

// The player's title as the status line shows it: up to 127 bytes, cut at a character boundary.
std::string playerTitleText(std::string_view title);

// Timer 2's power-off watch: a server connection sending a file (for download or play) or
// receiving one (the remote upload and write commands), or a download under way, keeps the
// computer on and disarms the countdown.
bool transfersKeepPowerOn(const std::vector<ConnectionView>& connections,
                          const std::vector<std::shared_ptr<DownloadItem>>& downloads);

}  // namespace sx
