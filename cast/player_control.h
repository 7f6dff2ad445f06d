// The player (an outside program driven by window messages) and its source plug-in, as plain
// rules: the message numbers, the order of a play-list hand-off, the stop probe of the fade-out
// wait and the meaning of the plug-in's button texts. The window side is cast/winamp_win.h.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

// The player's main window class.
constexpr const char* kWinampClassName = "Winamp v1.x";

// Front-end messages: WM_USER with the operation in lParam and its argument in wParam.
constexpr unsigned kWinampMessage = 0x0400;
constexpr int kIpcIsPlaying = 104;            // 0 stopped, 1 playing, 3 paused
constexpr int kIpcSetPlaylistPosition = 121;  // wParam: zero-based entry
constexpr int kIpcPlaylistLength = 124;
// WM_COPYDATA kind that appends a file (the path's bytes with the terminating zero).
constexpr unsigned long kCopyDataPlayFile = 100;
// WM_COMMAND identifiers.
constexpr int kWinampPlay = 40045;
constexpr int kWinampStop = 40047;
constexpr int kWinampNextTrack = 40048;
constexpr int kWinampFadeOutStop = 40147;

// Longest wait for one answer of another program: a hung player must not freeze the caller.
constexpr unsigned kPlayerTimeoutMs = 1000;

constexpr const char* kFadeOutTitle = "지금 연주중인 곡을 정지하고 있습니다";

// The probe waitForStop drives: called with 1 to ask whether the worker has stopped (non-zero:
// yes), with 0 to ask it to stop, with 2 to force the stop.
using StopProbe = std::function<int(int)>;
// waitForStop of the window that asks (title of the wait window, probe).
using StopWaiter = std::function<void(std::string_view title, const StopProbe& probe)>;

// One running player as the hand-off sees it.
class PlayerLink {
 public:
  virtual ~PlayerLink() = default;
  virtual bool present() = 0;
  // 0, 1 or 3; -1 when there is no answer.
  virtual int isPlaying() = 0;
  // Entries in the play list; -1 when there is no answer.
  virtual int playlistLength() = 0;
  virtual bool setPlaylistPosition(int position) = 0;
  virtual bool addToPlaylist(std::string_view path) = 0;
  // Sends a command and waits for it to be handled, or posts it.
  virtual bool sendCommand(int command) = 0;
  virtual bool postCommand(int command) = 0;
  virtual void bringToFront() = 0;
};

// Has stopped when the player is gone or reports 0; a stop request posts the fade-out; forcing
// asks nothing of the player, it only ends the wait: from then on the probe answers "stopped", so
// the wait window closes even when the player does not answer.
StopProbe playerStopProbe(PlayerLink& player);
// probe, but once forced it answers "stopped" without asking probe.
StopProbe forcedStopEndsWait(StopProbe probe);

// Unless fadeOut is off, the fade-out wait first; then the player comes to the front, its
// play-list length n is read, the files are added in order, entry n is selected and played,
// so the first new file plays. False when there is no file or the player stops answering
// (what was added stays added).
bool playNowOn(PlayerLink& player, const std::vector<std::string>& files, bool fadeOut, const StopWaiter& wait);
// The player comes to the front and the files are added. False as above.
bool addFilesOn(PlayerLink& player, const std::vector<std::string>& files);

// The source plug-in's window: a dialog owned by the player whose title holds one of these.
bool isSourceWindowTitle(std::string_view title);

// What the plug-in's connect button says: it offers to disconnect while broadcasting.
enum class SourceButton { Unknown, Broadcasting, Idle };
SourceButton sourceButtonState(std::string_view text);

}  // namespace sx
