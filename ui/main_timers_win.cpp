// The main window's timers: finding the player, the periodic housekeeping, the typing pause,
// the minute count of the automatic chat message and the volume step.
#include <windows.h>

#include "cast/cast_settings.h"
#include "cast/program_run_win.h"
#include "cast/winamp_win.h"
#include "core/wintext_win.h"
#include "net/download_manager_win.h"
#include "net/download_settings.h"
#include "ui/main_timers.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/shell_state.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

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
  if (tick.status) setStatusLine(dialog, tick.status);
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
  } else if (tick.showTitle) {
    wchar_t title[256] = L"";
    GetWindowTextW(s.player, title, static_cast<int>(std::size(title)));
    setStatusLine(dialog, playerTitleText(fromWide(title)));
  }
}

void housekeeping(HWND dialog) {
  watchPlayer(dialog);
  // The server connections are looked after here once they exist; the force flags clear
  // themselves when nothing is left to close or cancel.
  ShellFlags& flags = shellFlags();
  if (DownloadManager* downloads = downloadManager()) downloads->timerPass(flags.run, downloadSettings().deleteDownloadOk);
  if (flags.activeTransferThreads <= 0) {
    flags.forceCloseConnections = false;
    flags.forceCancelDownloads = false;
  }
}

void minuteTick() {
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
    case kTimerVolumeStep:
      // The automatic broadcast volume (CastAutoVolAdj) comes with the mixer control.
      break;
  }
}

}  // namespace sx
