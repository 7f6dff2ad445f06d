/*
 * Gives the download run its Windows threads, sleep and stop flag. Networking must start before
 * the run and stop after it, which works because the run returns only when no transfer thread is
 * left.
 */
#include "cli/cli_download.h"

#include <windows.h>

#include "core/run_state.h"
#include "net/download_transfer_win.h"
#include "net/winsock_win.h"

namespace sx {

namespace {

// Global because a console handler gets no context argument, and atomic because Windows calls it
// on another thread.
std::atomic<bool> stopRequested{false};

BOOL WINAPI onConsoleBreak(DWORD kind) {
  if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && kind != CTRL_CLOSE_EVENT) return FALSE;
  stopRequested = true;
  // TRUE keeps Ctrl+C from ending the process at once, so the run can wind down.
  return TRUE;
}

}  // namespace

int performDownloads(const DownloadOptions& options, const TextSink& out, const TextSink& err) {
  if (!startNetworking()) {
    err("sonarix-cli download: the socket library did not start\n");
    return 1;
  }
  SetConsoleCtrlHandler(onConsoleBreak, TRUE);
  DownloadPlatform platform;
  TransferControl control;
  control.stopAll = &stopRequested;
  platform.start = [control](DownloadQueue& queue, std::shared_ptr<DownloadItem> item) {
    startTransferThread(queue, std::move(item), control);
  };
  platform.sleep = [](uint32_t ms) { Sleep(ms); };
  platform.runningThreads = [] { return runState().activeTransferThreads.load(); };
  platform.stop = &stopRequested;
  int code = runDownloads(options, platform, out, err);
  SetConsoleCtrlHandler(onConsoleBreak, FALSE);
  stopNetworking();
  return code;
}

}  // namespace sx
