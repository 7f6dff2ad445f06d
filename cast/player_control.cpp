/*
 * Hands files to the player through the PlayerLink interface and recognises its source plug-in by
 * window title and button text. playNowOn can first run the caller's fade-out wait, which drives
 * the probe from playerStopProbe, and then adds the files and starts the first of them. No state
 * is kept here apart from the forced flag inside a probe.
 */
#include "cast/player_control.h"

#include <memory>

#include "core/cp949.h"

namespace sx {

namespace {

constexpr int kProbeRequest = 0, kProbeAsk = 1, kProbeForce = 2;

// Each step gives up at the first message the player does not answer: every further one would
// wait out the time-out again.
bool addEach(PlayerLink& player, const std::vector<std::string>& files) {
  for (const std::string& file : files)
    if (!player.addToPlaylist(file)) return false;
  return true;
}

}  // namespace

StopProbe forcedStopEndsWait(StopProbe probe) {
  // The flag is shared because copying a StopProbe copies its callable; with a plain bool, a force
  // on one copy would not reach the others. It is not cleared again.
  auto forced = std::make_shared<bool>(false);
  return [probe = std::move(probe), forced](int what) -> int {
    if (what == kProbeForce) *forced = true;
    if (what == kProbeAsk && *forced) return 1;
    return probe(what);
  };
}

StopProbe playerStopProbe(PlayerLink& player) {
  // The probe holds a reference to player and must not outlive it.
  return forcedStopEndsWait([&player](int what) -> int {
    // Paused (3) and no answer (-1) both count as still playing, so with a hung player that is
    // still present only forcing ends the wait.
    if (what == kProbeAsk) return !player.present() || player.isPlaying() == 0;
    if (what == kProbeRequest) player.postCommand(kWinampFadeOutStop);
    return 0;
  });
}

bool playNowOn(PlayerLink& player, const std::vector<std::string>& files, bool fadeOut, const StopWaiter& wait) {
  if (files.empty()) return false;
  if (fadeOut && wait) wait(kFadeOutTitle, playerStopProbe(player));
  player.bringToFront();
  // Read before adding, because the old length is the zero-based position of the first new file:
  // with 5 entries in the list, the new ones start at position 5.
  const int first = player.playlistLength();
  if (first < 0) return false;
  if (!addEach(player, files)) return false;
  return player.setPlaylistPosition(first) && player.sendCommand(kWinampPlay);
}

bool addFilesOn(PlayerLink& player, const std::vector<std::string>& files) {
  if (files.empty()) return false;
  player.bringToFront();
  return addEach(player, files);
}

bool isSourceWindowTitle(std::string_view title) {
  static constexpr const char* kNames[] = {"코리아캐스터", "SHOUTcast", "샤웃캐스트", "샤우트캐스트", "토마토"};
  for (const char* name : kNames)
    if (findTextNoCase(title, name) >= 0) return true;
  return false;
}

SourceButton sourceButtonState(std::string_view text) {
  // The whole text is compared because "연결" also begins "연결 해제", which means the opposite.
  for (const char* t : {"끊기", "Disconnect", "연결 해제"})
    if (text == t) return SourceButton::Broadcasting;
  for (const char* t : {"Connect", "연결"})
    if (text == t) return SourceButton::Idle;
  return SourceButton::Unknown;
}

}  // namespace sx
