/*
 * Runs the two backup-CD commands: reading discs into catalogue files and merging those files.
 * Reading repeats drive, title and build until the user cancels; the build runs on the calling
 * thread, and its callbacks pump the progress dialog's messages so that it repaints and can be
 * stopped. Merging collects the names first and does its work while its modal dialog is open. Each
 * dialog procedure reaches its data through a pointer kept in DWLP_USER, which points to a local
 * of the function that opened the dialog.
 */
#include "catalog/cd_dialogs_win.h"

#include <string_view>

#include "catalog/cd_catalogues.h"
#include "catalog/list_builder.h"
#include "catalog/list_file.h"
#include "catalog/locations.h"
#include "catalog/refresh_request.h"
#include "catalog/res/catalog_ids.h"
#include "catalog/res/cd_ids.h"
#include "catalog/search_state.h"
#include "core/command_ids.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/notify.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/input_text_win.h"
#include "wingui/message_box_win.h"
#include "wingui/program_window_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr const char* kMsgNoDrive = "CDROM 드라이브(또는 메모리카드 리더)가 하나도 없습니다";
constexpr const char* kMsgInsertDisc =
    "CDROM 드라이브(또는 메모리카드 리더)에 MP3가 저장된 CD(또는 메모리카드)를 넣고\n확인을 누르세요";
constexpr const char* kMsgTitlePrompt = "CD나 메모리카드의 타이틀을 입력하세요. 파일명으로 사용니다";
constexpr const char* kMsgOverwrite = "'%s'와 같은 이름의 목록 파일이 이미 있습니다\n덮어쓸까요?";
constexpr const char* kMsgListMade = "목록파일이 잘 만들어졌습니다";
constexpr const char* kMsgNoFiles = "지금 넣으신 CD나 메모리카드에 MP3파일이 하나도 없습니다";
constexpr const char* kMsgNotWritten = "목록 파일 %s 을(를) 만들 수 없습니다";
constexpr const char* kMsgNoCdSelected = "선택된 시디목록이 하나도 없습니다";
constexpr const char* kMsgNoMergedName = "합쳐질 새로운 파일명을 입력하거나 [합쳐진 목록파일]에서 선택하세요";
constexpr const char* kMsgMergeConfirm = "목록 파일에 합쳐지면 원래 시디목록 파일은 없어집니다. 진행할까요?";
constexpr const char* kMsgSearchRunning = "검색하는 동안에는 목록 파일을 합칠 수 없습니다. 검색이 끝난 뒤에 하세요";

// Both commands take their folder from here, so the lists that reading writes are the ones merging
// offers.
std::string catalogueFolder() { return listFolderOf(toolkitSettings().path()); }

std::string controlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  // GetWindowTextLengthW may report more than is copied, so the text is cut to the count that
  // GetWindowTextW returns.
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return fromWide(text);
}

// Moves the focus by message instead of SetFocus, so that the dialog manager also updates the
// default button and selects the text of an edit field. TRUE says that wParam is a window handle.
void focusControl(HWND dialog, int id) { SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE); }

// ---- dialog 9 ----

struct DriveChoice {
  // Both pointers belong to the caller of chooseCdDrive, which waits until the modal dialog has
  // closed.
  const std::vector<std::string>* drives;
  // In: the row selected at first. Out: the accepted row; unchanged on cancel.
  int* index;
};

// Shared by OK and a double click. Without a selection the dialog stays open, so IDOK guarantees
// that index names a row of the list.
void acceptDrive(HWND dialog, DriveChoice* choice) {
  const LRESULT selected = SendDlgItemMessageW(dialog, IDC_CDROM_LIST, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) {
    showMessage(dialog, kMsgSelectDrive);
    focusControl(dialog, IDC_CDROM_LIST);
    return;
  }
  *choice->index = static_cast<int>(selected);
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK driveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  // Null for messages that arrive before WM_INITDIALOG has stored the pointer.
  auto* choice = reinterpret_cast<DriveChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      choice = reinterpret_cast<DriveChoice*>(lParam);
      HWND list = GetDlgItem(dialog, IDC_CDROM_LIST);
      // The row number is later used as an index into drives, so the list box must keep the order
      // of these additions.
      for (const std::string& drive : *choice->drives)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(drive).c_str()));
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(*choice->index), 0);  // none when out of range
      SetFocus(list);
      // FALSE because the focus is already set; TRUE would let the dialog manager move it.
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          acceptDrive(dialog, choice);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDC_CDROM_LIST:
          if (HIWORD(wParam) == LBN_DBLCLK) acceptDrive(dialog, choice);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// ---- the disc read ----

// The progress dialog (12) of a build on this thread: its "취소" (999) asks the walk to stop.
struct ReadProgress {
  HWND dialog = nullptr;
  // Goes from false to true only, so each build needs its own ReadProgress.
  bool stop = false;
};

INT_PTR CALLBACK progressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  auto* progress = reinterpret_cast<ReadProgress*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      return TRUE;
    case WM_COMMAND:
      // IDCANCEL covers Esc and the close box. The dialog is not destroyed here: the walk still
      // uses it until it notices the flag, and buildCdCatalogue destroys it afterwards.
      if (progress && (LOWORD(wParam) == IDC_STOP_BUTTON || LOWORD(wParam) == IDCANCEL)) progress->stop = true;
      return TRUE;
  }
  return FALSE;
}

// Routes what waits for the progress dialog (and the messages sent from other threads): the rest
// of the program stays as it is until the walk is over, as behind a modal dialog.
void pumpProgress(const ReadProgress& progress) {
  MSG msg;
  // A dialog that could not be created has a null handle; the loop is then skipped and the build
  // goes on without a display.
  while (IsWindow(progress.dialog) && PeekMessageW(&msg, progress.dialog, 0, 0, PM_REMOVE)) {
    // Handles the dialog's keys, such as Tab and Esc; a message it has taken must not be
    // dispatched again.
    if (IsDialogMessageW(progress.dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

struct DiscRead {
  BuildResult result = BuildResult::NotWritten;
  int files = 0;
};

DiscRead buildCdCatalogue(HWND main, const std::string& root, const std::string& path) {
  ReadProgress progress;
  progress.dialog = CreateDialogParamW(programInstance(), MAKEINTRESOURCEW(IDD_MAKE_CD_LIST), main, progressProc,
                                       reinterpret_cast<LPARAM>(&progress));
  // EnableWindow returns nonzero when the window was disabled before. Only a window that was
  // enabled is enabled again at the end, so one disabled by somebody else stays that way.
  const bool ownerWasEnabled = main && !EnableWindow(main, FALSE);
  ListBuildContext context;
  context.stopRequested = [&progress] {
    // Pumps before answering, so a click that is already waiting counts for this very question.
    pumpProgress(progress);
    return progress.stop;
  };
  context.progress = [&progress](const ListBuildProgress& p) {
    SetDlgItemTextW(progress.dialog, IDC_CD_LIST_STATUS, toWide(progressText(p)).c_str());
    pumpProgress(progress);
  };
  ListLocation location;
  location.folder = root;
  location.upperFolder = root;
  toUpperAscii(location.upperFolder.data(), location.upperFolder.size());
  location.filter = std::string(kAllFilesFilter);
  location.listPath = path;
  makeWritable(path);
  DiscRead read;
  read.result = buildList(context, location, false, false);
  // Read after a stopped build too: readBackupCd uses the count to decide whether a partial list
  // is kept.
  read.files = context.counts.files;
  // Enabled before the dialog is destroyed: with its owner still disabled, Windows would activate
  // some other window, perhaps another program's.
  if (main && ownerWasEnabled) EnableWindow(main, TRUE);
  if (progress.dialog) DestroyWindow(progress.dialog);
  if (main) SetForegroundWindow(main);
  return read;
}

// Step 1: the drive, asked again until a disc is in it. False when the user cancelled.
bool chooseDisc(HWND main, const std::vector<std::string>& drives, std::string* root, std::string* label) {
  Settings& settings = toolkitSettings();
  for (;;) {
    // With a single drive there is nothing to choose, so only the prompt is shown. The list must
    // not be empty; readBackupCd checks that first.
    if (drives.size() == 1) {
      if (messageBox(main, kMsgInsertDisc, MB_OKCANCEL) != IDOK) return false;
      *root = drives[0];
    } else {
      // The remembered number may lie outside today's list. Then no row is selected at first and
      // OK insists on one, so the index is valid once IDOK comes back.
      int index = settings.readInt("Config", "DefCDRomDrv", 0);
      if (chooseCdDrive(main, drives, &index) != IDOK) return false;
      // Stored before the disc is tested, so when the drive turns out to be empty the next round
      // starts on the same row.
      settings.writeInts("Config", "DefCDRomDrv", index);
      *root = drives[static_cast<size_t>(index)];
    }
    wchar_t volume[MAX_PATH + 1] = {};
    // Fails while no readable disc is in the drive, which sends the loop back to the question. A
    // disc without a label succeeds and gives an empty title to start from.
    if (GetVolumeInformationW(toWide(*root).c_str(), volume, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) {
      *label = fromWide(volume);
      return true;
    }
  }
}

// Steps 2 and 3: the title, and the overwrite question. False when the user cancelled.
bool chooseTitle(HWND main, const std::string& folder, const std::string& label, std::string* path) {
  char title[kCdTitleSize] = {};
  copyText(title, label);
  // Null accepts the text; a message refuses it. The text is trimmed in place by the check.
  const InputCheck check = [&folder](std::string& text) -> const char* {
    const TitleProblem problem = checkCatalogueTitle(text, folder);
    return problem == TitleProblem::None ? nullptr : titleProblemText(problem);
  };
  for (;;) {
    if (inputText(main, kMsgTitlePrompt, title, sizeof title, 0, check) != IDOK) return false;
    *path = cataloguePath(folder, title, kCdCatalogueExtension);
    if (pathKindOf(*path) == PathKind::Absent) return true;
    switch (messageBox(main, formatString(1024, kMsgOverwrite, std::string(title)), MB_YESNOCANCEL)) {
      case IDYES: return true;
      // Leaves only the switch, so the title is asked again. Cancel, or closing the box, gives up
      // the whole command.
      case IDNO: break;
      default: return false;
    }
  }
}

// ---- dialog 16 ----

struct MergeDialog {
  HWND main = nullptr;
  std::string folder;
  // In the order of the list box rows: a row number is used as an index into these.
  std::vector<std::string> discs, merged;
  bool done = false;
};

void fillList(HWND dialog, int id, const std::vector<std::string>& names) {
  HWND list = GetDlgItem(dialog, id);
  for (const std::string& name : names) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(name).c_str()));
}

void toggleAll(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_MERGE_CDL);
  // One selected row is enough to make the button clear them all; only with none selected does it
  // select all. The row number -1 stands for every row.
  const bool any = SendMessageW(list, LB_GETSELCOUNT, 0, 0) > 0;
  SendMessageW(list, LB_SETSEL, any ? FALSE : TRUE, -1);
}

void copyMergedName(HWND dialog, const MergeDialog& state) {
  const LRESULT index = SendDlgItemMessageW(dialog, IDC_MERGE_CDS, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR || static_cast<size_t>(index) >= state.merged.size()) return;
  SetDlgItemTextW(dialog, IDC_MERGE_NAME, toWide(state.merged[static_cast<size_t>(index)]).c_str());
}

// Checks everything before the first file is touched; each refusal returns with the dialog still
// open, so the user can correct the choice and try again.
void merge(HWND dialog, MergeDialog& state) {
  // A search holds the catalogues open and reads them line by line.
  if (searchFlags().running) {
    showMessage(dialog, kMsgSearchRunning);
    return;
  }
  HWND list = GetDlgItem(dialog, IDC_MERGE_CDL);
  std::vector<std::string> chosen;
  // LB_GETSEL gives a positive number for a selected row, 0 for others and a negative one on
  // error, hence the comparison with 0.
  for (size_t i = 0; i < state.discs.size(); ++i)
    if (SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) chosen.push_back(state.discs[i]);
  if (chosen.empty()) {
    showMessage(dialog, kMsgNoCdSelected);
    focusControl(dialog, IDC_MERGE_CDL);
    return;
  }
  std::string name = controlText(dialog, IDC_MERGE_NAME);
  const TitleProblem problem = checkCatalogueTitle(name, state.folder);
  // The trimmed name is put back before any complaint, so the user corrects exactly the text that
  // was checked.
  SetDlgItemTextW(dialog, IDC_MERGE_NAME, toWide(name).c_str());
  if (problem != TitleProblem::None) {
    showMessage(dialog, titleProblemText(problem, kMsgNoMergedName));
    focusControl(dialog, IDC_MERGE_NAME);
    return;
  }
  if (messageBox(dialog, kMsgMergeConfirm, MB_OKCANCEL) != IDOK) return;
  const ReplaceQuestion ask = [dialog](std::string_view disc, std::string_view merged) {
    return messageBox(dialog, formatString(1024, kMsgMergeReplace, std::string(disc), std::string(merged)), MB_YESNO) ==
           IDYES;
  };
  // Each disc is a merge of its own: with three chosen and No for the second, the first and third
  // still go in. If the catalogue is new, the first successful merge creates it and the later ones
  // add to it.
  for (const std::string& disc : chosen) {
    const MergeOutcome outcome = mergeCdCatalogue(state.folder, disc, name, ask);
    if (!outcome.message.empty()) showMessage(dialog, outcome.message);
  }
  toolkitSettings().writeText("Config", "DefCDListFile", name);
  // Says that the merge was run, not that every disc went in; problems have been shown one by one
  // above.
  state.done = true;
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK mergeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, false);
  auto* state = reinterpret_cast<MergeDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<MergeDialog*>(lParam);
      fillList(dialog, IDC_MERGE_CDL, state->discs);
      fillList(dialog, IDC_MERGE_CDS, state->merged);
      char name[kCdTitleSize] = {};
      // Offers the name used last time, or the default name when none is stored.
      toolkitSettings().readTextOr("Config", "DefCDListFile", name, sizeof name, kDefaultMergedName);
      SetDlgItemTextW(dialog, IDC_MERGE_NAME, toWide(name).c_str());
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          merge(dialog, *state);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDC_MERGE_ALL:
          toggleAll(dialog);
          return TRUE;
        case IDC_MERGE_CDS:
          // Only a change of selection copies the name, so other notifications do not overwrite
          // what the user has typed.
          if (HIWORD(wParam) == LBN_SELCHANGE) copyMergedName(dialog, *state);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

std::vector<std::string> backupDrives() {
  std::vector<std::string> drives = driveRoots({DriveKind::Removable, DriveKind::CdRom});
  // A: and B: are floppy drives, never backup discs.
  std::erase_if(drives, [](const std::string& root) { return root[0] < 'C'; });
  return drives;
}

int chooseCdDrive(HWND owner, const std::vector<std::string>& drives, int* index) {
  DriveChoice choice{&drives, index};
  const INT_PTR result = DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_SELECT_CDROM), owner, driveProc,
                                         reinterpret_cast<LPARAM>(&choice));
  // Anything but OK counts as a cancel, including the -1 of a dialog that could not be opened.
  return result == IDOK ? IDOK : IDCANCEL;
}

void readBackupCd(HWND main) {
  // Listed once for the whole command: a drive attached while it runs is not offered until the
  // next start.
  const std::vector<std::string> drives = backupDrives();
  if (drives.empty()) {
    showMessage(main, kMsgNoDrive);
    return;
  }
  const std::string folder = catalogueFolder();
  // Goes on to the next disc after each result, good or bad; the ways out are the cancels in the
  // drive and title steps.
  for (;;) {
    std::string root, label, path;
    if (!chooseDisc(main, drives, &root, &label)) return;
    if (!chooseTitle(main, folder, label, &path)) return;
    const DiscRead read = buildCdCatalogue(main, root, path);
    // Tested before the count, because a failed write can come after files have already been
    // counted.
    if (read.result == BuildResult::NotWritten) {
      showMessage(main, formatString(1024, kMsgNotWritten, path));
    } else if (read.files > 0) {
      showMessage(main, kMsgListMade);  // a stopped read keeps what it has
    } else {
      // An empty list would otherwise be offered for merging later. If the user stopped the read
      // before any file was found, it goes without a message.
      removeFile(path);
      // A disc whose root cannot be listed (Offline) holds no file to catalogue either.
      if (read.result != BuildResult::Stopped) showMessage(main, kMsgNoFiles);
    }
  }
}

int mergeCdCatalogues(HWND main) {
  MergeDialog state;
  state.main = main;
  state.folder = catalogueFolder();
  // Collected before the dialog opens and not refreshed while it is up; this is enough because a
  // completed merge closes the dialog.
  state.discs = catalogueNames(state.folder, kCdCatalogueExtension);
  state.merged = catalogueNames(state.folder, kMergedCatalogueExtension);
  DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(IDD_MERGE_CD), main, mergeProc, reinterpret_cast<LPARAM>(&state));
  return state.done ? IDOK : IDCANCEL;
}

void runBackupCdCommand(HWND main, int command) {
  // Every other command number means merging, so the caller must pass only the two backup-CD
  // commands.
  if (command == CMD_READ_BACKUP_CD)
    readBackupCd(main);
  else
    mergeCdCatalogues(main);
}

}  // namespace sx
