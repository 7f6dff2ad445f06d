// The main window's timers: finding the player, the periodic housekeeping, the typing pause,
// the minute count of the automatic chat message and the volume step.
#include <windows.h>
#include <commctrl.h>

#include "cast/cast_settings.h"
#include "cast/mixer_win.h"
#include "cast/program_run_win.h"
#include "cast/winamp_win.h"
#include "core/command_ids.h"
#include "core/time_text.h"
#include "core/wintext_win.h"
#include "httpfs/connection_store.h"
#include "httpfs/http_server_win.h"
#include "net/download_manager_win.h"
#include "net/download_settings.h"
#include "net/power_off.h"
#include "net/power_off_win.h"
#include "serving/user_store.h"
#include "ui/main_timers.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/search_run_win.h"
#include "ui/shell_state.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

StatusLineHold& statusHold() {
  static StatusLineHold hold;
  return hold;
}

std::string statusLineText(HWND dialog) {
  wchar_t text[512] = L"";
  GetDlgItemTextW(dialog, IDC_STATUS_LINE, text, static_cast<int>(std::size(text)));
  return fromWide(text);
}

void findPlayer(HWND dialog) {
  MainState& s = mainState();
  const ShellFlags& flags = shellFlags();
  HWND player = findWinamp();
  const FindPlayerTick tick = findPlayerTick(player != nullptr, flags.searchRunning, flags.listBuildRunning);
  if (tick.remember) {
    s.player = player;
    KillTimer(dialog, kTimerFindPlayer);
    setPlayButtons(dialog, true);
    pointMiniBrowser(toolkitSettings());
  }
  // A text another part wrote (a copy's report) stays a while before the player hint.
  if (tick.status && (tick.remember || statusHold().titleMayShow(statusLineText(dialog), GetTickCount()))) {
    setStatusLine(dialog, tick.status);
    statusHold().wrote(tick.status);
  }
}

void watchPlayer(HWND dialog) {
  MainState& s = mainState();
  const ShellFlags& flags = shellFlags();
  const WatchPlayerTick tick = watchPlayerTick(s.player != nullptr, s.player && IsWindow(s.player),
                                               flags.searchRunning, flags.listBuildRunning);
  if (tick.vanished) {
    s.player = nullptr;
    findWinamp();  // forgets the kept window as well
    SetTimer(dialog, kTimerFindPlayer, kFindPlayerPeriod, nullptr);
    setPlayButtons(dialog, false);
    pointMiniBrowser(toolkitSettings());
  } else if (tick.showTitle && statusHold().titleMayShow(statusLineText(dialog), GetTickCount())) {
    wchar_t title[256] = L"";
    GetWindowTextW(s.player, title, static_cast<int>(std::size(title)));
    const std::string text = playerTitleText(fromWide(title));
    setStatusLine(dialog, text);
    statusHold().wrote(text);
  }
}

// While the power-off countdown is armed: disarmed by a transfer in progress, else the notice
// opens on the first pass and the computer goes off when the count has run out.
void watchPowerOff(HWND dialog) {
  PowerOff& power = powerOff();
  if (!power.armed()) return;
  const ConnectionStore* connections = httpConnections();
  DownloadManager* downloads = downloadManager();
  const bool busy = transfersKeepPowerOn(connections ? connections->snapshot() : std::vector<ConnectionView>{},
                                         downloads ? downloads->queue().items() : std::vector<std::shared_ptr<DownloadItem>>{});
  switch (power.pass(busy)) {
    case PowerOff::Step::OpenNotice:
      PostMessageW(dialog, WM_COMMAND, CMD_POWER_OFF, 0);
      break;
    case PowerOff::Step::ShutDown:
      shutDownComputer();
      break;
    case PowerOff::Step::None:
    case PowerOff::Step::Count:
      break;
  }
}

void housekeeping(HWND dialog) {
  watchPlayer(dialog);
  // The ended server connections go (all of them under a forced close) and the download queue
  // takes its pass; the force flags clear themselves when nothing is left to close or cancel.
  ShellFlags& flags = shellFlags();
  purgeHttpConnections(flags.forceCloseConnections);
  if (DownloadManager* downloads = downloadManager()) downloads->timerPass(flags.run, downloadSettings().deleteDownloadOk);
  if (flags.activeTransferThreads <= 0) {
    flags.forceCloseConnections = false;
    flags.forceCancelDownloads = false;
  }
  watchPowerOff(dialog);
}

void minuteTick() {
  // Accounts that expired (or were edited to) lose their server sessions.
  programUsers().endUnusableSessions(currentLocalTime());
  MainState& s = mainState();
  const int period = castSettings().sayAutoMsgTime;
  if (!s.chatWindow || period < 1) return;
  if (++s.minuteCount >= period) {
    s.minuteCount = 0;
    // Sending the automatic chat message comes with the broadcast tools.
  }
}

}  // namespace

void setStatusLine(HWND dialog, std::string_view text) {
  SetDlgItemTextW(dialog, IDC_STATUS_LINE, toWide(text).c_str());
}

void setPlayButtons(HWND dialog, bool playerFound) {
  for (int id : {IDC_PLAY, IDC_ADD_TO_PLAYLIST, IDC_STOP_PLAYER}) EnableWindow(GetDlgItem(dialog, id), playerFound);
  EnableWindow(GetDlgItem(dialog, IDC_START_PLAYER), !playerFound);
  // The toolbar's player button (the same command) follows the button.
  SendDlgItemMessageW(dialog, IDC_TOOLBAR, TB_ENABLEBUTTON, 78, MAKELPARAM(!playerFound, 0));
}

void onMainTimer(HWND dialog, UINT_PTR timer) {
  switch (timer) {
    case kTimerFindPlayer:
      findPlayer(dialog);
      break;
    case kTimerHousekeeping:
      housekeeping(dialog);
      break;
    case kTimerTypingPause:
      KillTimer(dialog, kTimerTypingPause);
      shellFlags().typingPause = false;
      break;
    case kTimerMinute:
      minuteTick();
      break;
    case kTimerTypedSearch:
      onTypedSearchTimer(dialog);
      break;
    case kTimerVolumeStep:
      if (castSettings().castAutoVolAdj == 1) autoVolumeTick(autoVolumeSettingsOf(castSettings()));
      break;
  }
}

}  // namespace sx
