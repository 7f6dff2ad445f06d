#include "net/download_progress_win.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "core/format.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "net/download_add.h"
#include "net/download_manager_win.h"
#include "net/download_settings.h"
#include "net/http_request.h"
#include "net/res/net_ids.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/message_box_win.h"
#include "wingui/program_window_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr UINT_PTR kLookTimer = 1;

// Lives on the stack of showDownloadProgress for as long as the dialog runs. The shared pointer
// keeps the item readable after prune has taken it off the list. ended stays Nothing when the
// dialog closes by itself.
struct ProgressState {
  DownloadManager* manager = nullptr;
  std::shared_ptr<DownloadItem> item;
  std::string title;
  bool mayClose = false;
  ProgressAction ended = ProgressAction::Nothing;
  std::string shown;
};

bool inList(DownloadManager& manager, const DownloadItem& item) {
  const auto items = manager.queue().items();
  // Compares addresses, not URLs, so a newer item for the same URL does not pass for this one.
  return std::any_of(items.begin(), items.end(), [&](const auto& each) { return each.get() == &item; });
}

void look(HWND dialog, ProgressState& s) {
  const ProgressLook seen = lookAtDownload(*s.item, inList(*s.manager, *s.item));
  if (seen.line != s.shown) {  // unchanged text is not drawn again, so it does not flicker
    s.shown = seen.line;
    SetDlgItemTextW(dialog, IDC_DOWNLOADING_TEXT, toWide(seen.line).c_str());
  }
  SendDlgItemMessageW(dialog, IDC_DOWNLOADING_BAR, PBM_SETPOS, static_cast<WPARAM>(seen.barPercent), 0);
  // ended is left at Nothing here, which makes outcomeOf judge by the item's status alone.
  if (seen.closes) {
    KillTimer(dialog, kLookTimer);
    EndDialog(dialog, IDOK);
  }
}

void act(HWND dialog, ProgressState& s, ProgressButton button) {
  const ProgressAction action = actionOf(button, s.mayClose);
  // Reached by the close button while mayClose is false; the dialog stays open.
  if (action == ProgressAction::Nothing) return;
  if (action == ProgressAction::Stop) {
    // Also an item still connecting: its run ends at its next look at the flag.
    s.manager->deletePartialFiles = true;
    // Set after deletePartialFiles, because discard reads that flag when a pass prunes the
    // cancelled item. The item itself stays listed until it no longer runs.
    s.item->cancelRequested = true;
  }
  s.ended = action;
  KillTimer(dialog, kLookTimer);
  EndDialog(dialog, action == ProgressAction::Stop ? IDCANCEL : IDOK);
}

INT_PTR CALLBACK progressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the tests of
  // s below.
  auto* s = reinterpret_cast<ProgressState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      s = reinterpret_cast<ProgressState*>(lParam);
      SetWindowTextW(dialog, toWide(s->title).c_str());
      ShowWindow(GetDlgItem(dialog, IDC_DOWNLOADING_NOTE), s->mayClose ? SW_SHOW : SW_HIDE);
      EnableWindow(GetDlgItem(dialog, IDC_DOWNLOADING_CLOSE), s->mayClose);
      // The range matches barPercent, which runs from 0 to 100.
      SendDlgItemMessageW(dialog, IDC_DOWNLOADING_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      SetTimer(dialog, kLookTimer, kProgressLookMs, nullptr);
      // Fills the text and bar at once instead of after the first timer tick; an item already
      // complete ends the dialog right here.
      look(dialog, *s);
      return TRUE;
    }
    case WM_TIMER:
      if (s && wParam == kLookTimer) look(dialog, *s);
      return TRUE;
    case WM_COMMAND:
      if (!s) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_DOWNLOADING_STOP:
          act(dialog, *s, ProgressButton::Stop);
          return TRUE;
        case IDC_DOWNLOADING_CLOSE:
          act(dialog, *s, ProgressButton::Close);
          return TRUE;
        case IDCANCEL:  // Escape and the close box
          act(dialog, *s, ProgressButton::Escape);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

DownloadOutcome showDownloadProgress(HWND owner, DownloadManager& manager, std::shared_ptr<DownloadItem> item,
                                     std::string_view title, bool mayClose) {
  // The progress bar's window class must be registered first, or a dialog template that contains
  // the control cannot be created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  ProgressState s;
  s.manager = &manager;
  s.item = std::move(item);
  // Reads the target through s.item, since the parameter was moved from one line earlier.
  s.title = progressTitle(title, s.item->target);
  s.mayClose = mayClose;
  // Returns after EndDialog, so the address of the local state stays valid for the dialog's whole
  // life.
  DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_DOWNLOADING), owner, progressProc,
                  reinterpret_cast<LPARAM>(&s));
  return outcomeOf(*s.item, s.ended);
}

DownloadOutcome downloadWithProgress(HWND owner, std::string_view url, std::string_view target, std::string_view title,
                                     bool mayClose) {
  DownloadManager* manager = downloadManager();
  if (!manager) return DownloadOutcome::NotStarted;
  QueuedPlace place;
  place.folder = downloadSettings().downloadFolder;
  place.levels = downloadSettings().copySubDirLevel;
  place.resumable = downloadSettings().continueDownload != 0;
  const auto ask = [owner](const std::string& question) {
    const int answer = messageBox(owner, question, MB_YESNOCANCEL);
    return answer == IDYES ? AddAnswer::Yes : answer == IDNO ? AddAnswer::No : AddAnswer::Cancel;
  };
  // A file fetched again because the server's copy changed must not be the old complete item.
  AddOutcome added = addDownload(*manager, splitUrl(url).host, url, target, true, place, ask);
  if (added.kind == AddOutcome::Kind::Refused)
    messageBox(owner, formatString(url.size() + 80, kNoTargetText, std::string(url)), MB_OK);
  if (!added.item) return DownloadOutcome::NotStarted;
  return showDownloadProgress(owner, *manager, added.item, title, mayClose);
}

}  // namespace sx
