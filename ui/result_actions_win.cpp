// The result actions of the main window and the player's buttons.
#include "ui/result_actions_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "cast/cast_settings.h"
#include "cast/program_locate.h"
#include "cast/program_run_win.h"
#include "cast/winamp_win.h"
#include "catalog/html_list.h"
#include "core/command_ids.h"
#include "core/data_folders.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/process_win.h"
#include "core/settings.h"
#include "core/shell_win.h"
#include "core/strings.h"
#include "core/wintext_win.h"
#include "net/download_add.h"
#include "net/download_manager_win.h"
#include "net/download_progress_win.h"
#include "net/download_settings.h"
#include "net/http_request.h"
#include "ui/commands.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "wingui/browse_folder_win.h"
#include "wingui/listview_win.h"
#include "wingui/message_box_win.h"
#include "wingui/temporary_text_win.h"
#include "wingui/toolkit_settings.h"
#include "wingui/wait_stop_win.h"

namespace sx {

namespace {

constexpr char kChoosePlayText[] = "연주할 파일을 선택하세요";
constexpr char kChooseFileText[] = "파일을 선택하세요";
constexpr char kChooseCopyText[] = "복사할 파일을 선택하세요";
constexpr char kChooseDeleteText[] = "삭제할 파일을 선택하세요";
constexpr char kChooseListText[] = "목록만들 파일을 선택하세요";
constexpr char kStartPlayerFirst[] = "윈엠프(WinAmp)를 먼저 실행시키세요";
constexpr char kPlayerSilent[] = "WinAmp가 응답하지 않습니다\nWinAmp가 멈추지 않았는지 확인하세요";
constexpr char kNoLocalTagText[] =
    "태그 수정할 Mp3파일을 한개이상 선택하세요\n서버의 파일은 태그를 수정할 수 없습니다";
constexpr char kCopyFolderTitle[] = "저장할 폴더(디렉토리)를 선택하세요";
constexpr char kSaveListTitle[] = "저장할 파일명을 입력하세요";
constexpr char kDeleteFirst[] = "선택한 %d개의 파일을 지웁니다. 계속하시겠습니까?";
constexpr char kDeleteSecond[] = "지금 지운 파일은 휴지통에 가지 않고 모두 삭제됩니다. 확인합니다";
constexpr char kDeleteThird[] = "어렵게 모으셨을텐데 전 책임 안집니다. 삭제를 관두시겠습니까?";
constexpr char kDeleteFailed[] = "'%s' 파일은\n누가 잡고 있거나 이미 지운 파일입니다";
constexpr char kListNotCreated[] = "'%s'파일이 만들어지지 않습니다";
constexpr char kCopiedText[] = "파일 %d개를 %s에 복사했습니다";
constexpr char kNotCopiedText[] = "%d개는 복사하지 못했습니다";
constexpr char kQueuedText[] = "다른 컴퓨터의 파일은 받기 목록에 넣었습니다";
constexpr char kCopyFailedText[] = "'%s' 파일을 복사하지 못했습니다";
// Functions that need parts of the program not built yet: saving another computer's file of a
// type that is not opened, and the fetch-and-run of the tag editor.
constexpr char kDownloadName[] = "다른 컴퓨터의 파일 받기";
constexpr char kTagEditorName[] = "태그 편집기";

// The buffer starts as an empty text, so a read that puts nothing into it gives an empty string.
std::string readConfigText(const char* key) {
  char text[MAX_PATH * 2] = "";
  toolkitSettings().readText("Config", key, text, sizeof text);
  return text;
}

// The fade-out wait in front of the main window.
void fadeOutWait(HWND dialog, std::string_view title, const StopProbe& probe) { waitForStop(dialog, title, probe); }

// Looks for the player's window afresh at each call, so a player closed since the last command is
// noticed.
bool playerRunning() { return findWinamp() != nullptr; }

// Add (75) and play (73): SONARIX.M3U of the selection to the running player.
void handToPlayer(HWND dialog, const std::vector<ResultRow>& rows, DiscState& disc, bool playing) {
  // The checks come before the play list is written, so no file is made for an empty selection or
  // for a player that is not running.
  if (rows.empty()) {
    mainMessage(kChoosePlayText);
    return;
  }
  if (!playerRunning()) {
    mainMessage(kStartPlayerFirst);
    return;
  }
  // disc belongs to the caller: playOrView has already resolved the first row with the same
  // object, while the add command passes a new one.
  const std::string list = writeSelectionPlayList(rows, false, false, &disc, targetServices(dialog));
  if (list.empty()) {
    mainMessage(kChoosePlayText);
    return;
  }
  // The player gets one file, the play list, and not the single rows. Only playing takes the
  // fade-out flag and the wait callback; the flag is true when noUseFadeout is 0. Adding leaves
  // the current playback alone as far as this call goes.
  const bool handed =
      playing ? playNow({list}, castSettings().noUseFadeout == 0,
                        [dialog](std::string_view title, const StopProbe& probe) { fadeOutWait(dialog, title, probe); })
              : addFiles({list});
  if (!handed) mainMessage(kPlayerSilent);
}

// Another computer's file fetched with the progress dialog; target becomes the local copy.
bool fetchIntoTemporaryFolder(HWND dialog, std::string& target) {
  // No local name can mean no download, so the user is shown the address and the caller stops.
  const std::optional<std::string> local = downloadTarget(target, temporaryFolder(), 0);
  if (!local) {
    char text[MAX_PATH * 3];
    formatText(text, kNoTargetText, target);
    mainMessage(text);
    return false;
  }
  // target is replaced only after a complete download. On any other outcome it still holds the
  // remote address and the caller must not open it.
  if (downloadWithProgress(dialog, target, *local, "", false) != DownloadOutcome::Complete) return false;
  target = *local;
  return true;
}

// Play (73) and view (72) decide by the first selected row.
void playOrView(HWND dialog, bool play) {
  HWND list = currentResultList();
  // A missing list and an empty selection are treated alike: both give an empty vector and so the
  // same message.
  const std::vector<ResultRow> rows = list ? selectedResultRows(list) : std::vector<ResultRow>{};
  if (rows.empty()) {
    mainMessage(play ? kChoosePlayText : kChooseFileText);
    return;
  }
  DiscState disc;
  const TargetServices services = targetServices(dialog);
  std::string target;
  // Only the first row decides what happens. With three rows selected and the first one leading to
  // OpenLocal, the other two are ignored; the whole selection counts just for the RealMediaList
  // branch and for playing in the Mp3 branch.
  const int kind = rowTarget(rows.front(), target, &disc, kTargetPrepare, services);
  // A skipped row ends the command without a further message here.
  if (kind == kKindSkip) return;
  switch (openActionFor(target, kind)) {
    case OpenAction::RealMediaList: {
      const std::string ram = writeSelectionPlayList(rows, false, true, &disc, services);
      if (!ram.empty()) openWithAssociatedProgram(dialog, ram);
      return;
    }
    case OpenAction::FetchRemote:
      // Into the temporary folder under the address's last name; only a whole file is opened.
      if (!fetchIntoTemporaryFolder(dialog, target)) return;
      // target now names the local copy, so the next case can open it like any other local file.
      [[fallthrough]];
    case OpenAction::OpenLocal:
      // Playing leaves the choice of program to the file association; viewing uses Notepad
      // whatever the file's type, named by its system path so that no other program of that name
      // is picked up.
      if (play)
        openWithAssociatedProgram(dialog, target);
      else
        startProgram(systemProgramPath("NOTEPAD.EXE"), {target});
      return;
    case OpenAction::SaveRemote:
      showNotAvailable(kDownloadName);
      return;
    case OpenAction::Mp3:
      // Playing hands over all selected rows, with the disc state from the first row; viewing
      // opens the tag view on the list itself and does not use target.
      if (play)
        handToPlayer(dialog, rows, disc, true);
      else
        openTagView(dialog, list);
      return;
  }
}

void copyTargetsToClipboard(HWND dialog) {
  HWND list = currentResultList();
  if (!list) return;
  const TargetServices services = targetServices(dialog);
  std::vector<std::string> targets;
  // Rows that give no target are left out. No disc state is passed here, and the mode is
  // kTargetWithUser instead of the kTargetPrepare used for opening and copying.
  for (const ResultRow& row : selectedResultRows(list)) {
    std::string target;
    if (rowTarget(row, target, nullptr, kTargetWithUser, services) != kKindSkip) targets.push_back(target);
  }
  // With no target left the clipboard keeps what it had.
  if (!targets.empty()) putClipboardText(dialog, joinTargets(targets));
}

void copyFolderToClipboard(HWND dialog) {
  HWND list = currentResultList();
  const std::vector<int> rows = list ? selectedRows(list) : std::vector<int>{};
  // Only the first selected row counts, even when the others lie in different folders.
  if (!rows.empty()) putClipboardText(dialog, folderWithBackslash(cellText(list, rows.front(), kColumnFolder)));
}

// One file into a folder with the shell's copy (its progress and overwrite questions).
enum class CopyResult { Copied, Failed, Cancelled };
CopyResult shellCopy(HWND dialog, const std::string& from, const std::string& folder) {
  std::wstring source = toWide(from);
  source.push_back(L'\0');
  std::wstring target = toWide(folder);
  target.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.hwnd = dialog;
  op.wFunc = FO_COPY;
  op.pFrom = source.c_str();
  op.pTo = target.c_str();
  op.fFlags = FOF_NOCONFIRMMKDIR;
  const int result = SHFileOperationW(&op);
  if (op.fAnyOperationsAborted || result == ERROR_CANCELLED) return CopyResult::Cancelled;
  return result == 0 ? CopyResult::Copied : CopyResult::Failed;
}

// A remote row of command 70 to the download list, below folder. False when the user cancelled.
bool queueRemoteRow(HWND dialog, const ResultRow& row, const std::string& address, const std::string& folder,
                    int levels, bool& queued) {
  DownloadManager* downloads = downloadManager();
  if (!downloads) {
    showNotAvailable(kDownloadName);
    return false;
  }
  QueuedPlace place;
  place.folder = folder;
  place.levels = levels;
  place.resumable = downloadSettings().continueDownload != 0;
  std::string server = serverNameOf(row);
  if (server.empty()) server = splitUrl(address).host;
  const auto ask = [dialog](const std::string& question) {
    const int answer = messageBox(dialog, question, MB_YESNOCANCEL);
    return answer == IDYES ? AddAnswer::Yes : answer == IDNO ? AddAnswer::No : AddAnswer::Cancel;
  };
  const AddOutcome added = addDownload(*downloads, server, address, "", false, place, ask);
  switch (added.kind) {
    case AddOutcome::Kind::Added:
    case AddOutcome::Kind::Found:
      queued = true;
      return true;
    case AddOutcome::Kind::Refused: {
      char text[MAX_PATH * 3];
      formatText(text, kNoTargetText, address);
      mainMessage(text);
      return true;
    }
    case AddOutcome::Kind::Kept:
      return true;
    case AddOutcome::Kind::Cancelled:
      return false;
  }
  return false;
}

void copyIntoFolder(HWND dialog) {
  HWND list = currentResultList();
  const std::vector<ResultRow> rows = list ? selectedResultRows(list) : std::vector<ResultRow>{};
  if (rows.empty()) {
    mainMessage(kChooseCopyText);
    return;
  }
  char folder[MAX_PATH * 2];
  copyText(folder, downloadSettings().downloadFolder);
  if (!browseFolder(dialog, kCopyFolderTitle, folder, sizeof folder)) return;
  // The copy in memory follows the file, as a later read of the file would.
  if (toolkitSettings().writeText("Config", "DefDownloadPath", folder)) downloadSettings().downloadFolder = folder;
  CopyCount count;
  copyRowsInto(dialog, rows, folder, downloadSettings().copySubDirLevel, &count);
  setStatusLine(dialog, copyReportText(count, folder));
  if (count.failed > 0) {
    char text[MAX_PATH * 2 + 80];
    formatText(text, kCopyFailedText, count.firstFailed);
    mainMessage(text);
  }
  if (count.queued) PostMessageW(dialog, WM_COMMAND, CMD_DOWNLOAD_STATUS, 0);
}

void deleteFiles(HWND dialog) {
  HWND list = currentResultList();
  const std::vector<int> selected = list ? selectedRows(list) : std::vector<int>{};
  if (selected.empty()) {
    mainMessage(kChooseDeleteText);
    return;
  }
  if (!mainState().resultTabs.mayChange(listKey(list))) {
    MessageBeep(MB_ICONEXCLAMATION);  // a search is filling this list
    return;
  }
  char first[128];
  formatText(first, kDeleteFirst, static_cast<int>(selected.size()));
  if (mainMessage(first, MB_OKCANCEL) != IDOK) return;
  if (mainMessage(kDeleteSecond, MB_OKCANCEL) != IDOK) return;
  if (mainMessage(kDeleteThird, MB_YESNO) != IDNO) return;
  DeletionTracker tracker;
  for (int original : selected) {
    const int now = tracker.currentIndex(original);
    const ResultRow row = resultRow(list, now);
    if (rowKind(row) < 0) continue;  // disc and remote rows are passed over
    const std::string path = storedPath(row);
    if (removeFile(path)) {
      SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(now), 0);
      tracker.removed(original);
      continue;
    }
    char text[MAX_PATH * 2 + 80];
    formatText(text, kDeleteFailed, path);
    if (mainMessage(text, MB_OKCANCEL) != IDOK) break;
  }
  const int select = tracker.rowToSelect(ListView_GetItemCount(list));
  if (select >= 0) selectRow(list, select);
  showFoundCount(dialog);
}

void writeHtmlList(HWND dialog) {
  HWND list = currentResultList();
  const std::vector<ResultRow> rows = list ? selectedResultRows(list) : std::vector<ResultRow>{};
  if (rows.empty()) {
    mainMessage(kChooseListText);
    return;
  }
  char path[MAX_PATH * 2];
  if (!askSaveFile(dialog, kSaveListTitle, "Html파일|*.htm", readConfigText("DefSaveFName"), path, sizeof path)) return;
  std::string file = path;
  // A name typed without an extension gets one: "list" becomes "list.htm", while "list.txt" is
  // kept as it is.
  if (*extensionPart(fileNamePart(file.c_str())) == '\0') file += ".htm";
  // Saved with the extension added and before writing, so the name is offered again even if the
  // file cannot be made.
  toolkitSettings().writeText("Config", "DefSaveFName", file);
  File out;
  // The steps stop at the first failure and share one message. Closing is tested too, so an error
  // reported only at that point is not taken for success.
  if (!out.open(file, File::Mode::Write) || !out.writeAll(htmlListText(rows)) || !out.close()) {
    char text[MAX_PATH * 2 + 64];
    formatText(text, kListNotCreated, file);
    mainMessage(text);
  }
}

void editTags(HWND dialog) {
  HWND list = currentResultList();
  const std::vector<ResultRow> rows = list ? selectedResultRows(list) : std::vector<ResultRow>{};
  DiscState disc;
  const std::string playList = writeSelectionPlayList(rows, true, false, &disc, targetServices(dialog));
  if (playList.empty()) {
    mainMessage(kNoLocalTagText);
    return;
  }
  // The tag editor is a companion program fetched from the program's site before it runs.
  showNotAvailable(kTagEditorName);
}

void stopPlayer() {
  // Without a player the button does nothing and shows no message.
  HWND player = findWinamp();
  if (!player) return;
  WindowPlayer(player).bringToFront();
  fadeOutStop();
}

void startPlayer(HWND dialog) {
  // Comes before runProgram, which is given the same settings and goes by the kWinampSetting entry
  // in them.
  locateWinamp(toolkitSettings());
  ProgramSearch search;
  search.settings = &toolkitSettings();
  TemporaryText status(GetDlgItem(dialog, IDC_STATUS_LINE));
  // An empty progress text puts the status line's former text back. The callback holds a reference
  // to the local status, so it must not be called after this function has returned.
  search.progress = [&status](std::string_view text) { text.empty() ? status.restore() : status.show(text); };
  runProgram(dialog, kWinampSetting, true, {}, search);
}

}  // namespace

std::string copyReportText(const CopyCount& count, std::string_view folder) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (count.copied > 0 || (count.failed == 0 && !count.queued))
    add(formatString(MAX_PATH * 2, kCopiedText, count.copied, std::string(folder)));
  if (count.failed > 0) add(formatString(80, kNotCopiedText, count.failed));
  if (count.queued) add(kQueuedText);
  return text;
}

bool copyRowsInto(HWND dialog, const std::vector<ResultRow>& rows, const std::string& folder, int levels,
                  CopyCount* count) {
  CopyCount local;
  CopyCount& counted = count ? *count : local;
  DiscState disc;
  const TargetServices services = targetServices(dialog);
  for (const ResultRow& row : rows) {
    std::string target;
    const int kind = rowTarget(row, target, &disc, kTargetPrepare, services);
    if (kind == kKindSkip) continue;
    if (kind == kKindRemote) {
      if (!queueRemoteRow(dialog, row, target, folder, levels, counted.queued)) return false;
      continue;
    }
    const std::string destination = copyDestination(folder, target, levels);
    makeFolders(destination);
    switch (shellCopy(dialog, target, destination.substr(0, folderPartLength(destination, false)))) {
      case CopyResult::Copied:
        ++counted.copied;
        break;
      case CopyResult::Failed:
        if (counted.failed++ == 0) counted.firstFailed = target;
        break;
      case CopyResult::Cancelled:
        return false;
    }
  }
  return true;
}

void wireDownloadFinish(HWND dialog) {
  DownloadManager* downloads = downloadManager();
  // The actions are set on an existing manager, so a call made before there is one has no effect.
  if (!downloads) return;
  FinishActions actions;
  // The actions keep the window handle and run later, when downloads finish, so dialog has to be a
  // window that lasts as long as they may be called.
  actions.openFolder = [dialog](const std::string& folder) { openWithAssociatedProgram(dialog, folder); };
  // Finished files go to a player that runs; one that has gone meanwhile is not started for them.
  actions.toPlayer = [dialog](const std::vector<std::string>& files, bool play) {
    // False tells the manager that the files were not handed over.
    if (!playerRunning()) return false;
    if (!play) return addFiles(files);
    return playNow(files, castSettings().noUseFadeout == 0,
                   [dialog](std::string_view title, const StopProbe& probe) { fadeOutWait(dialog, title, probe); });
  };
  downloads->setFinishActions(std::move(actions));
}

ResultRow resultRow(HWND list, int row) {
  ResultRow out;
  // The index in the result is the column number of the list, so code using a row can address it
  // by the column constants.
  for (int column = 0; column < kResultColumns; ++column) out[column] = cellText(list, row, column);
  return out;
}

// The rows are read out before any action starts. Callers in this file check list for null first.
std::vector<ResultRow> selectedResultRows(HWND list) {
  std::vector<ResultRow> rows;
  for (int row : selectedRows(list)) rows.push_back(resultRow(list, row));
  return rows;
}

TargetServices targetServices(HWND owner) {
  TargetServices services;
  services.findServer = [](std::string_view) { return std::optional<RemoteServerEntry>{}; };
  // Only OK counts as the disc having been inserted; any other answer is a refusal.
  services.askDisc = [owner](char drive) { return messageBox(owner, insertDiscText(drive), MB_OKCANCEL) == IDOK; };
  services.connectShare = [owner](std::string_view path) { return connectShare(owner, path); };
  services.playListFolder = temporaryFolder();
  return services;
}

void onResultSelectionChanged(HWND dialog, const NMLISTVIEW* change) {
  // Changes of text or image are dropped here, and nothing is posted while no tag view is open.
  if (!tagViewWindow() || !(change->uChanged & LVIF_STATE)) return;
  // The exclusive or leaves just the state bits that changed. From 0 to selected and focused (3)
  // the selected bit (2) differs and a refresh is posted; from 2 to 3 only the focus differs and
  // nothing happens. Posting lets the list finish its change before it is read.
  if ((change->uOldState ^ change->uNewState) & LVIS_SELECTED)
    PostMessageW(dialog, WM_COMMAND, CMD_TAG_VIEW_REFRESH, 0);
}

void onResultAction(HWND dialog, int id) {
  switch (id) {
    case CMD_HTML_LIST:
      writeHtmlList(dialog);
      return;
    case CMD_STOP_PLAYBACK_WAIT:
      waitForStop(dialog, kFadeOutTitle, winampStopProbe());
      return;
    case CMD_TAG_VIEW:
      openTagView(dialog, currentResultList());
      return;
    case CMD_TAG_VIEW_REFRESH:
      refreshTagView(currentResultList());
      return;
    case CMD_COPY_TARGETS:
      copyTargetsToClipboard(dialog);
      return;
    case CMD_COPY_FOLDER:
      copyFolderToClipboard(dialog);
      return;
    case CMD_DELETE_FILES:
      deleteFiles(dialog);
      return;
    case CMD_EDIT_TAGS:
      editTags(dialog);
      return;
    case CMD_DOWNLOAD_FILES:
      copyIntoFolder(dialog);
      return;
    case CMD_OPEN_FILE:
      playOrView(dialog, false);
      return;
    case CMD_PLAY:
      playOrView(dialog, true);
      return;
    case CMD_ADD_TO_PLAYLIST: {
      HWND list = currentResultList();
      DiscState disc;
      handToPlayer(dialog, list ? selectedResultRows(list) : std::vector<ResultRow>{}, disc, false);
      return;
    }
    case CMD_STOP_PLAYER:
      stopPlayer();
      return;
    case CMD_START_PLAYER:
      startPlayer(dialog);
      return;
    default:
      return;
  }
}

}  // namespace sx
