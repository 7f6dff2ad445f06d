/*
 * Runs two modal dialogs around a list build: one turns the selected locations into a build job
 * and starts it, the other polls a running build and closes when it is over. Each dialog gets a
 * pointer to an object on its opener's stack, passed through WM_INITDIALOG and kept in DWLP_USER;
 * it stays valid because DialogBoxParamW returns only after the dialog has closed. The build
 * outlives the refresh dialog, so its callbacks hold nothing but the main window's handle. Their
 * text goes into the shared hand-off, a posted message follows, and showListProgress takes the
 * text out on the window's side.
 */
#include "catalog/refresh_dialog_win.h"

#include <string>
#include <vector>

#include "catalog/catalog_settings.h"
#include "catalog/list_build_wait.h"
#include "catalog/list_builder.h"
#include "catalog/locations.h"
#include "catalog/refresh_request.h"
#include "catalog/res/catalog_ids.h"
#include "core/command_ids.h"
#include "core/notify.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/program_window_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr UINT_PTR kPollTimer = 1;

struct RefreshContext {
  HWND main = nullptr;
  bool automatic = false;
  bool rebuild = false;
  std::string title;
  std::vector<std::string> locations;
  bool started = false;
};

// The build thread's only ways to the window: this hand-off and posted messages.
TextHandOff& statusHandOff() {
  static TextHandOff handOff;
  return handOff;
}

void postStatus(HWND main, std::string text) {
  if (!statusHandOff().put(std::move(text))) return;  // a message is on its way already
  // A text left pending after a failed post would make each later put() answer false, and no
  // message would be posted again; taking it out resets the hand-off.
  if (!PostMessageW(main, kMsgListProgress, 0, 0)) statusHandOff().take();  // the window is gone
}

std::string groupTitleOf(HWND main, Settings& settings) {
  wchar_t text[128] = {};
  // Reads at most 127 characters plus the terminator; an empty control falls back to the group
  // named in the settings.
  GetDlgItemTextW(main, IDC_LOCATION_GROUP, text, 128);
  std::string title = fromWide(text);
  return title.empty() ? currentGroupTitle(settings) : title;
}

// Index -1 applies the selection to all items of a multi-select list box.
void selectAll(HWND dialog) { SendDlgItemMessageW(dialog, kRefreshList, LB_SETSEL, TRUE, -1); }

void build(HWND dialog, RefreshContext& context) {
  HWND list = GetDlgItem(dialog, kRefreshList);
  // The list box index serves as the index into locations, so the list must keep the order in
  // which the strings were added. LB_GETSEL answers a negative value on error, which counts as not
  // selected.
  std::vector<bool> selected;
  for (size_t i = 0; i < context.locations.size(); ++i)
    selected.push_back(SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
  Settings& settings = toolkitSettings();
  RefreshRequest request =
      refreshRequest(context.locations, selected, IsDlgButtonChecked(dialog, kRefreshRebuild) == BST_CHECKED,
                     context.title, listFolderOf(settings.path()));
  // The dialog stays open here, so the user can change the selection and try again.
  if (!request.ok) {
    showMessage(dialog, request.message);
    return;
  }
  request.job.skipRecycled = catalogSettings().findRecycleFolder == 0;
  // Copied out because the context lives on the stack of openRefreshDialog, which returns while
  // the build is still running.
  HWND main = context.main;
  request.job.progress = [main](const ListBuildProgress& progress) { postStatus(main, progressText(progress)); };
  // Runs on the build thread before listBuildRunning is cleared.
  auto finished = [main](const ListBuildSummary& summary) {
    postStatus(main, buildEndText(summary));
    // Posted, not sent: a sent message would hold the build thread until the window had handled
    // the command. A stopped build does not open the log.
    if (summary.errorLogWritten && !summary.stopped) PostMessageW(main, WM_COMMAND, CMD_OPEN_ERROR_LOG, 0);
  };
  context.started = startListBuild(std::move(request.job), finished);
  // IDOK does not say whether the build started; that answer travels in context.started.
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK refreshProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer.
  auto* context = reinterpret_cast<RefreshContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      context = reinterpret_cast<RefreshContext*>(lParam);
      HWND list = GetDlgItem(dialog, kRefreshList);
      for (const std::string& location : context->locations)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(location).c_str()));
      // A single location is the one to refresh.
      if (context->locations.size() == 1) SendMessageW(list, LB_SETSEL, TRUE, 0);
      if (context->automatic) {
        if (context->rebuild) CheckDlgButton(dialog, kRefreshRebuild, BST_CHECKED);
        selectAll(dialog);
        // Posting lets WM_INITDIALOG finish first; the build then starts by the same path as a
        // press of the button.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          build(dialog, *context);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kRefreshSelectAll:
          selectAll(dialog);
          return TRUE;
        case kRefreshList:
          if (HIWORD(wParam) == LBN_DBLCLK) build(dialog, *context);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK listBuildWaitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  auto* wait = reinterpret_cast<ListBuildWait*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetTimer(dialog, kPollTimer, ListBuildWait::kPollMilliseconds, nullptr);
      return TRUE;
    case WM_COMMAND:
      // This only asks for the stop; the dialog closes later, when tick() answers true in the
      // timer branch.
      if (LOWORD(wParam) == IDOK && wait) wait->stop();
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);  // Esc: the build goes on
      return TRUE;
    case WM_TIMER:
      if (wParam == kPollTimer && wait && wait->tick()) {
        KillTimer(dialog, kPollTimer);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void showListBuildWait(HWND owner) {
  ListBuildWait wait(listBuildRunning, listBuildStopRequested);
  // Asked once before the dialog exists, so no window flashes up when there is nothing to wait
  // for.
  if (wait.tick()) return;
  DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_LIST_BUILD_WAIT), owner, listBuildWaitProc,
                  reinterpret_cast<LPARAM>(&wait));
}

bool openRefreshDialog(HWND main, bool automatic, bool rebuild) {
  Settings& settings = toolkitSettings();
  RefreshContext context;
  context.main = main;
  context.automatic = automatic;
  context.rebuild = rebuild;
  context.title = groupTitleOf(main, settings);
  context.locations = splitLocations(currentGroupLocations(settings, context.title));
  DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_REFRESH), main, refreshProc,
                  reinterpret_cast<LPARAM>(&context));
  return context.started;
}

void runRefreshCommand(HWND main, bool automatic, bool rebuild) {
  if (listBuildRunning)
    showListBuildWait(main);
  else
    openRefreshDialog(main, automatic, rebuild);
  // The modal loops above dispatch messages, so the main window may have been destroyed meanwhile.
  // With TRUE, WM_NEXTDLGCTL takes a control handle and also updates the default button, which
  // SetFocus would not do.
  if (IsWindow(main)) SendMessageW(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(main, IDC_FIND)), TRUE);
}

void showListProgress(HWND main) {
  if (std::optional<std::string> text = statusHandOff().take()) SetDlgItemTextW(main, IDC_STATUS_LINE, toWide(*text).c_str());
}

}  // namespace sx
