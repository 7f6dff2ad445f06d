/*
 * Finds the player's window by its class and drives it with window messages. The handle sits in
 * one atomic shared by the threads; the free functions fetch it through currentWinamp, which
 * searches again when it is gone, and wrap it in a short-lived WindowPlayer. Requests that need an
 * answer go through sendWithTimeout, while the fade-out stop and the press of the connect button
 * are posted. The plug-in's window is searched for among the dialogs the player's window owns.
 */
#include "cast/winamp_win.h"

#include <algorithm>
#include <atomic>

#include "core/cp949.h"
#include "core/wintext_win.h"

namespace sx {

namespace {

constexpr int kSourceButton = 1008;
constexpr int kNestedSourceButton = 1006;
constexpr size_t kButtonTextLimit = 39;

// The cast monitor asks from its own thread.
std::atomic<HWND> keptWinamp{nullptr};

// The kept window, or a fresh look when none is kept.
HWND currentWinamp() {
  // winampWindow drops a dead handle, so a player that was closed and started again is found
  // within the same call.
  HWND window = winampWindow();
  return window ? window : findWinamp();
}

std::wstring classOf(HWND window) {
  wchar_t name[64] = L"";
  // On failure the buffer stays empty, so the window simply matches no class.
  GetClassNameW(window, name, 64);
  return name;
}

bool isDialog(HWND window) { return classOf(window) == L"#32770"; }

struct SourceSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK visitTopWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<SourceSearch*>(param);
  if (GetWindow(window, GW_OWNER) != search->owner || !isDialog(window)) return TRUE;
  // The title of a top-level window is read without a message to its program.
  wchar_t title[256] = L"";
  GetWindowTextW(window, title, 256);
  if (!isSourceWindowTitle(fromWide(title))) return TRUE;
  search->found = window;
  // FALSE ends the enumeration and makes EnumWindows itself return FALSE, so findSourceWindow goes
  // by found and not by that return value.
  return FALSE;
}

}  // namespace

bool sendWithTimeout(HWND window, UINT message, WPARAM w, LPARAM l, DWORD_PTR* result) {
  DWORD_PTR answer = 0;
  if (!window) return false;
  // Without SMTO_ABORTIFHUNG: Wine takes a player idle for some seconds for hung and refuses the
  // first message at once; the time-out alone bounds the wait for a really hung one.
  if (!SendMessageTimeoutW(window, message, w, l, SMTO_NORMAL, kPlayerTimeoutMs, &answer))
    return false;
  // Written only after an answer; on a time-out the caller's variable keeps its earlier value.
  if (result) *result = answer;
  return true;
}

HWND findWinamp() {
  HWND window = FindWindowW(toWide(kWinampClassName).c_str(), nullptr);
  keptWinamp = window;
  return window;
}

HWND winampWindow() {
  HWND window = keptWinamp.load();
  if (window && !IsWindow(window)) {
    // Clears the handle only if it is still the dead one: a new window that findWinamp stored from
    // another thread in the meantime is kept.
    keptWinamp.compare_exchange_strong(window, nullptr);
    return nullptr;
  }
  return window;
}

bool WindowPlayer::present() { return window_ && IsWindow(window_); }

int WindowPlayer::isPlaying() {
  DWORD_PTR state = 0;
  if (!sendWithTimeout(window_, kWinampMessage, 0, kIpcIsPlaying, &state)) return -1;
  return static_cast<int>(state);
}

int WindowPlayer::playlistLength() {
  DWORD_PTR length = 0;
  if (!sendWithTimeout(window_, kWinampMessage, 0, kIpcPlaylistLength, &length)) return -1;
  return static_cast<int>(length);
}

bool WindowPlayer::setPlaylistPosition(int position) {
  return sendWithTimeout(window_, kWinampMessage, static_cast<WPARAM>(position), kIpcSetPlaylistPosition, nullptr);
}

bool WindowPlayer::addToPlaylist(std::string_view path) {
  // The player reads the path in the system's code page: the program's own bytes.
  std::string bytes(path);
  COPYDATASTRUCT data{};
  data.dwData = kCopyDataPlayFile;
  // The size counts the ending zero, which std::string keeps right behind its characters.
  // WM_COPYDATA has to be sent, not posted, because the buffer is valid only while the sender
  // waits.
  data.cbData = static_cast<DWORD>(bytes.size() + 1);
  data.lpData = bytes.data();
  return sendWithTimeout(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), nullptr);
}

bool WindowPlayer::sendCommand(int command) {
  return sendWithTimeout(window_, WM_COMMAND, static_cast<WPARAM>(command), 0, nullptr);
}

// True means the command was queued, not that the player has carried it out.
bool WindowPlayer::postCommand(int command) {
  return window_ && PostMessageW(window_, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void WindowPlayer::bringToFront() {
  if (!present()) return;
  // The asynchronous form: a hung player must not hold the caller here either.
  if (IsIconic(window_)) ShowWindowAsync(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

// These need no check for a missing player: a null window fails in sendWithTimeout or postCommand
// and comes back as -1 or false.
int isPlaying() { return WindowPlayer(currentWinamp()).isPlaying(); }
int playlistLength() { return WindowPlayer(currentWinamp()).playlistLength(); }
bool setPlaylistPosition(int position) { return WindowPlayer(currentWinamp()).setPlaylistPosition(position); }
bool addToPlaylist(std::string_view path) { return WindowPlayer(currentWinamp()).addToPlaylist(path); }
bool play() { return WindowPlayer(currentWinamp()).sendCommand(kWinampPlay); }
bool stop() { return WindowPlayer(currentWinamp()).sendCommand(kWinampStop); }
bool nextTrack() { return WindowPlayer(currentWinamp()).sendCommand(kWinampNextTrack); }
bool fadeOutStop() { return WindowPlayer(currentWinamp()).postCommand(kWinampFadeOutStop); }

StopProbe winampStopProbe() {
  return forcedStopEndsWait([](int what) {
    WindowPlayer player(currentWinamp());
    // The player object lives for this one call, so the probe over it is built and used at once,
    // not kept.
    return playerStopProbe(player)(what);
  });
}

bool playNow(const std::vector<std::string>& files, bool fadeOut, const StopWaiter& wait) {
  // Looked up once, so the whole hand-off goes to the same window even if the kept handle changes
  // meanwhile.
  HWND window = currentWinamp();
  if (!window) return false;
  WindowPlayer player(window);
  return playNowOn(player, files, fadeOut, wait);
}

bool addFiles(const std::vector<std::string>& files) {
  HWND window = currentWinamp();
  if (!window) return false;
  WindowPlayer player(window);
  return addFilesOn(player, files);
}

HWND findSourceWindow() {
  HWND owner = currentWinamp();
  if (!owner) return nullptr;
  SourceSearch search{owner, nullptr};
  EnumWindows(visitTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND sourceConnectButton(HWND source, HWND* holder) {
  if (holder) *holder = nullptr;
  if (!source) return nullptr;
  if (HWND button = GetDlgItem(source, kSourceButton)) {
    if (holder) *holder = source;
    return button;
  }
  int dialogs = 0;
  for (HWND child = GetWindow(source, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // The first child dialog is skipped and the second decides alone: if it lacks the button the
    // answer is null, and a third dialog is not tried.
    if (!isDialog(child) || ++dialogs < 2) continue;
    HWND button = GetDlgItem(child, kNestedSourceButton);
    if (button && holder) *holder = child;
    return button;
  }
  return nullptr;
}

bool testSourceButton(bool broadcasting, bool press) {
  HWND holder = nullptr;
  HWND button = sourceConnectButton(findSourceWindow(), &holder);
  if (!button) return false;
  const SourceButton state = sourceButtonState(controlText(button, kButtonTextLimit));
  const bool holds = state == (broadcasting ? SourceButton::Broadcasting : SourceButton::Idle);
  // Imitates what a clicked button sends its parent. It goes to holder because a nested button
  // reports to its own dialog, and it is posted so that the caller does not wait for what the
  // click starts.
  if (holds && press)
    PostMessageW(holder, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return holds;
}

std::string controlText(HWND control, size_t limit) {
  if (!control) return {};
  // WM_GETTEXT counts the ending zero in the buffer size, hence one character more than the limit.
  std::wstring text(limit + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!sendWithTimeout(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied)) return {};
  // The count comes from another program, so it is held to the limit before it sizes the text.
  text.resize(std::min<size_t>(copied, limit));
  std::string bytes = fromWide(text);
  // Cut a second time, now in bytes: a Hangul character is one wide character but two bytes in
  // CP949, so 39 characters can become 78 bytes.
  bytes.resize(boundaryLength(bytes, limit));
  return bytes;
}

}  // namespace sx
