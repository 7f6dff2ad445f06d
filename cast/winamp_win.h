// The player's window and its source plug-in's window: finding them and talking to them by
// window messages. Every message to another program is sent with a time-out
// (kPlayerTimeoutMs), so a hung player costs the caller a second, never its life.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "cast/player_control.h"

namespace sx {

// Looks the player's window up by class and keeps the handle (null when it is not running).
HWND findWinamp();
// The kept handle; cleared (null) once its window is gone. Any thread may ask.
HWND winampWindow();

// The operations on the kept window. No window or no answer: -1 or false.
int isPlaying();
int playlistLength();
bool setPlaylistPosition(int position);
bool addToPlaylist(std::string_view path);
bool play();
bool stop();
bool nextTrack();
bool fadeOutStop();  // posted

// PlayerLink over one player window.
class WindowPlayer : public PlayerLink {
 public:
  explicit WindowPlayer(HWND window) : window_(window) {}
  bool present() override;
  int isPlaying() override;
  int playlistLength() override;
  bool setPlaylistPosition(int position) override;
  bool addToPlaylist(std::string_view path) override;
  bool sendCommand(int command) override;
  bool postCommand(int command) override;
  void bringToFront() override;

 private:
  HWND window_;
};

// The stop probe of the fade-out wait, over the kept window (looked up again on every call).
StopProbe winampStopProbe();

// The play-list hand-off to the running player (see playNowOn / addFilesOn). fadeOut is the
// opposite of the NoUseFadeoutFg setting; wait is the caller's waitForStop. False when the
// player is not running or stops answering.
bool playNow(const std::vector<std::string>& files, bool fadeOut, const StopWaiter& wait);
bool addFiles(const std::vector<std::string>& files);

// The source plug-in's window (a "#32770" dialog owned by the player's window with one of the
// plug-in's titles), or null.
HWND findSourceWindow();
// The plug-in's connect button: control 1008 of the source window, else control 1006 of its
// second child dialog. holder (optional) receives the window that holds it. Null when absent.
HWND sourceConnectButton(HWND source, HWND* holder = nullptr);
// True when the connect button shows the wanted state (broadcasting: it offers to disconnect).
// With press set and the test holding, the button's command is posted to its holder.
bool testSourceButton(bool broadcasting, bool press);

// SendMessage to another program's window with the time-out; false when it did not answer.
bool sendWithTimeout(HWND window, UINT message, WPARAM w, LPARAM l, DWORD_PTR* result = nullptr);

// A control's text in CP949 (at most limit bytes) read with WM_GETTEXT under the time-out; empty
// when the control is missing or does not answer.
std::string controlText(HWND control, size_t limit);

}  // namespace sx
