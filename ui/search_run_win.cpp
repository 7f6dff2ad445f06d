#include "ui/search_run_win.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog_settings.h"
#include "catalog/locations.h"
#include "catalog/res/search_ids.h"
#include "catalog/result_sort.h"
#include "catalog/search.h"
#include "catalog/search_start.h"
#include "core/cp949.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/memory.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "ui/commands.h"
#include "ui/main_timers.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "ui/shell_state.h"
#include "wingui/combo_history_win.h"
#include "wingui/listview_win.h"
#include "wingui/message_box_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr int kMediaIconSize = 16;
constexpr COLORREF kIconBackground = RGB(192, 192, 192);

std::string textOf(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), n + 1)));
  return fromWide(text);
}

void setText(HWND dialog, int id, std::string_view text) { SetDlgItemTextW(dialog, id, toWide(text).c_str()); }

std::string listFolder() {
  const std::string exe = executablePath();
  return exe.substr(0, folderPartLength(exe));
}

// The root a folder's volume is asked by: "C:\" or "\\server\share\".
std::wstring volumeRoot(std::string_view folder) {
  if (folder.size() >= 2 && folder[1] == ':') return toWide(std::string(folder.substr(0, 2)) + "\\");
  if (folder.substr(0, 2) == "\\\\") {
    size_t end = folder.find('\\', 2);
    if (end != std::string_view::npos) end = folder.find('\\', end + 1);
    const std::string root(folder.substr(0, end == std::string_view::npos ? folder.size() : end));
    return toWide(root + "\\");
  }
  return std::wstring();
}

std::string volumeLabel(std::string_view folder) {
  const std::wstring root = volumeRoot(folder);
  wchar_t name[MAX_PATH + 1] = {};
  if (root.empty() || !GetVolumeInformationW(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
    return std::string();
  return fromWide(name);
}

// A found row on its way to the list: its cells, icon and row number.
struct PendingRow {
  std::string cells[kResultColumns];
  int icon = 0;
  int number = 0;
  bool withoutVersion1 = false;
};

struct RowBatch {
  HWND list;
  std::vector<PendingRow> rows;
};

// Rows go to the list the search was started for. A message across threads costs about a
// millisecond under Wine, so they travel in batches and the window's thread inserts them; the
// window serves the sent messages in its loop and in any modal one (the exit's wait included).
class ListSink : public SearchSink {
 public:
  ListSink(HWND dialog, HWND list) : dialog_(dialog), batch_{list, {}} {}

  void addRow(const FoundRow& row) override {
    PendingRow& pending = next(mediaIcon(row.name));
    for (int column = 0; column < kResultColumns; ++column) pending.cells[column] = rowColumn(row, column);
    pending.withoutVersion1 = mainColumnsFromVersion2(row);
    if (batch_.rows.size() >= kBatchRows || GetTickCount() - lastFlush_ >= kBatchMilliseconds) flush();
  }
  void addCapRow() override {
    PendingRow& pending = next(mediaIcon(""));
    pending.cells[0] = kCapRowLabel;
    pending.cells[2] = kCapRowText;
    flush();
  }
  void showCounts(long long found, long long scanned) override {
    flush();
    setText(dialog_, IDC_SCANNED_COUNT, formatString(31, "%,d", scanned));
    setText(dialog_, IDC_FOUND_COUNT, formatString(31, "%,d", found));
  }
  int searchTargets() override {
    return toolkitSettings().readInt("Config", "SelSrchTarget", kDefaultSearchTargets);
  }

  void flush() {
    lastFlush_ = GetTickCount();
    if (batch_.rows.empty()) return;
    SendMessageW(dialog_, kMsgSearchThread, kSearchRows, reinterpret_cast<LPARAM>(&batch_));
    batch_.rows.clear();
  }

 private:
  static constexpr size_t kBatchRows = 200;
  static constexpr DWORD kBatchMilliseconds = 100;

  PendingRow& next(int icon) {
    PendingRow& pending = batch_.rows.emplace_back();
    pending.icon = icon;
    pending.number = rowNumber_++;
    return pending;
  }

  HWND dialog_;
  RowBatch batch_;
  int rowNumber_ = 0;
  DWORD lastFlush_ = GetTickCount();
};

void insertRows(const RowBatch& batch) {
  HWND list = batch.list;
  if (!IsWindow(list)) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (const PendingRow& row : batch.rows) {
    std::wstring text = toWide(row.cells[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row.number;
    item.pszText = text.data();
    item.iImage = row.icon;
    item.lParam = row.number | (row.withoutVersion1 ? kRowWithoutVersion1 : 0);
    const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0) continue;
    for (int column = 1; column < kResultColumns; ++column)
      if (!row.cells[column].empty()) setCellText(list, index, column, row.cells[column]);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

struct SearchJob {
  HWND dialog;
  HWND list;
  bool typed = false;  // started by typing: no box, no history entry
  SearchRequest request;
  SearchOutcome outcome;
};

void searchThread(std::unique_ptr<SearchJob> job) {
  {
    ListSink sink(job->dialog, job->list);
    job->outcome = runSearch(job->request, sink, shellFlags().searchStopRequested);
    sink.flush();
    SendMessageW(job->dialog, kMsgSearchThread, kSearchEnded, reinterpret_cast<LPARAM>(job.get()));
    job.reset();
  }
  // The last act: from here on the exit may take the window down.
  shellFlags().searchRunning = false;
}

// A typed genre that is new joins the user genres, placed where the next start lists it.
void addUserGenre(HWND dialog) {
  HWND combo = GetDlgItem(dialog, IDC_GENRE);
  const std::string genre = textOf(combo);
  Settings& settings = toolkitSettings();
  std::vector<std::string> genres = settings.readList(kUserGenreSection);
  if (!isNewUserGenre(genre, genres)) return;
  const WPARAM at = 1 + genres.size();  // after the empty entry and the earlier user genres
  genres.push_back(genre);
  settings.writeList(kUserGenreSection, genres);
  const LRESULT index = SendMessageW(combo, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(toWide(genre).c_str()));
  if (index >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

SearchForm readForm(HWND dialog) {
  SearchForm form;
  form.general = IsDlgButtonChecked(dialog, IDC_GENERAL_SEARCH) == BST_CHECKED;
  form.searchText = textOf(GetDlgItem(dialog, IDC_SEARCH_TEXT));
  for (int i = 0; i < kItemTermCount; ++i) form.items[i] = textOf(GetDlgItem(dialog, kItemTermControls[i]));
  return form;
}

void focusControl(HWND dialog, int id) {
  if (HWND control = id ? GetDlgItem(dialog, id) : nullptr)
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

HIMAGELIST resultIcons() {
  static HIMAGELIST icons = ImageList_LoadImageW(programInstance(), MAKEINTRESOURCEW(IDB_MEDIA_ICONS), kMediaIconSize,
                                                 0, kIconBackground, IMAGE_BITMAP, LR_CREATEDIBSECTION);
  return icons;
}

// Set while the program itself writes the search box, whose changes are then not typing.
bool writingSearchBox = false;

// The result list for the search; picking its tab writes the tab's label into the search box,
// which a search started by typing puts back as the user left it, caret and all.
HWND preparedList(HWND dialog, std::string_view label, bool typed) {
  HWND combo = GetDlgItem(dialog, IDC_SEARCH_TEXT);
  const std::string text = textOf(combo);
  const LRESULT selection = SendMessageW(combo, CB_GETEDITSEL, 0, 0);
  writingSearchBox = true;
  HWND list = prepareSearchList(dialog, label);
  if (typed) {
    SetWindowTextW(combo, toWide(text).c_str());
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(LOWORD(selection), HIWORD(selection)));
  }
  writingSearchBox = false;
  return list;
}

}  // namespace

void startSearch(HWND dialog) { startSearch(dialog, false); }

void startSearch(HWND dialog, bool typed) {
  ShellFlags& flags = shellFlags();
  if (flags.searchRunning) return;
  addUserGenre(dialog);

  const int method = catalogSettings().searchMethod;
  SearchForm form = readForm(dialog);
  Query query;
  const char* error = nullptr;
  int focus = 0;
  if (!buildQuery(form, method, &query, &error, &focus)) {
    if (typed) return;  // an empty or unfinished text while typing
    if (error) messageBox(dialog, error, MB_OK);
    focusControl(dialog, focus);
    return;
  }
    HWND list = preparedList(dialog, searchLabel(query), typed);
  if (!list) return;

  auto job = std::make_unique<SearchJob>();
  job->dialog = dialog;
  job->list = list;
  job->typed = typed;
  SearchRequest& request = job->request;
  request.locations = currentGroupLocations(toolkitSettings(), textOf(GetDlgItem(dialog, IDC_LOCATION_GROUP)));
  request.listFolder = listFolder();
  request.form = std::move(form);
  request.method = method;
  request.backupCds = IsDlgButtonChecked(dialog, IDC_BACKUP_CD_TARGET) == BST_CHECKED;
  request.remoteServers = IsDlgButtonChecked(dialog, IDC_REMOTE_TARGET) == BST_CHECKED;
  // No remote server can be logged into yet: request.remotes stays empty.
  const int cap = catalogSettings().dispSrchFileQty;
  request.rowCap = cap > 0 ? cap : kDefaultRowCap;
  request.volumeLabel = volumeLabel;

  // Set before the thread exists, so a second command 1 or the exit sees the search at once.
  flags.searchStopRequested = false;
  flags.searchRunning = true;
  mainState().resultTabs.setFilling(listKey(list));
  setText(dialog, IDC_FIND, kStopButtonText);
  setText(dialog, IDC_STATUS_LINE, kSearchingStatus);
  setText(dialog, IDC_FOUND_COUNT, "0");
  setText(dialog, IDC_SCANNED_COUNT, "0");
  try {
    std::thread(searchThread, std::move(job)).detach();
  } catch (...) {
    // No thread: the search never ran.
    onSearchThreadMessage(dialog, kSearchEnded, 0);
    flags.searchRunning = false;
  }
}

void onSearchThreadMessage(HWND dialog, WPARAM wParam, LPARAM lParam) {
  if (wParam == kSearchRows) {
    if (lParam) insertRows(*reinterpret_cast<const RowBatch*>(lParam));
    return;
  }
  const auto* job = reinterpret_cast<const SearchJob*>(lParam);
  if (job && !job->typed) {
    const SearchEnd end = searchEnd(job->outcome, job->request.form.general, shellFlags().searchStopRequested);
    if (end.rememberSearchText)
      rememberComboHistory(GetDlgItem(dialog, IDC_SEARCH_TEXT), job->request.form.searchText, kSearchHistoryLimit);
    if (end.notify) {
      // The window frees the text after showing it.
      char* text = static_cast<char*>(allocCounted(end.message.size() + 1));
      if (text) {
        copyText(text, end.message.size() + 1, end.message);
        if (!PostMessageW(dialog, kMsgWorkerNotice, static_cast<WPARAM>(end.focus), reinterpret_cast<LPARAM>(text)))
          freeCounted(text);
      }
    }
  }
  setText(dialog, IDC_FIND, kFindButtonText);
  setText(dialog, IDC_STATUS_LINE, "");
  mainState().resultTabs.setFilling(ResultTabs::kNoList);
}

void onSearchTyped(HWND dialog) {
  if (writingSearchBox) return;
  if (!toolkitSettings().readInt("Config", kSearchAsYouTypeSetting, 0)) return;
  if (IsDlgButtonChecked(dialog, IDC_GENERAL_SEARCH) != BST_CHECKED) return;
  ShellFlags& flags = shellFlags();
  if (flags.searchRunning) flags.searchStopRequested = true;
  SetTimer(dialog, kTimerTypedSearch, kTypedSearchDelay, nullptr);  // again from this key
}

void onTypedSearchTimer(HWND dialog) {
  // A stopped search may still be ending: the next tick starts the new one.
  if (shellFlags().searchRunning) return;
  KillTimer(dialog, kTimerTypedSearch);
  startSearch(dialog, true);
}

void attachResultIcons(HWND list) {
  // The lists share one image list, which none of them may destroy.
  SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST icons = resultIcons())
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
}

bool rowWithoutVersion1(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  return SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) && (item.lParam & kRowWithoutVersion1);
}

namespace {

int headerFormat(HWND header, int column) {
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  return SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)) ? item.fmt : 0;
}

// The header's sort arrow on column (none: -1), pointing up for ascending.
void setSortArrow(HWND header, int sorted, bool descending) {
  const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  for (int c = 0; c < columns; ++c) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    item.fmt = headerFormat(header, c) & ~(HDF_SORTUP | HDF_SORTDOWN);
    if (c == sorted) item.fmt |= descending ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace

void clearSortArrow(HWND list) {
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))) setSortArrow(header, -1, false);
}

void sortResultList(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  if (column < 0 || column >= columns) return;
  // The header keeps the order the list is in: a second click on the sorted column reverses it.
  const bool descending = (headerFormat(header, column) & HDF_SORTUP) != 0;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::vector<ResultRow> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ResultRow& row = rows[static_cast<size_t>(i)];
    for (int c = 0; c < columns; ++c) row.cells.push_back(cellText(list, i, c));
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = i;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    row.icon = item.iImage;
    row.data = item.lParam;
    row.state = item.state & (LVIS_SELECTED | LVIS_FOCUSED);
  }
  sortResultRows(
      rows, column, [](std::string_view a, std::string_view b) { return lstrcmpW(toWide(a).c_str(), toWide(b).c_str()); },
      descending);
  setSortArrow(header, column, descending);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < count; ++i) {
    const ResultRow& row = rows[static_cast<size_t>(i)];
    std::wstring first = toWide(row.cells.empty() ? std::string() : row.cells[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = i;
    item.pszText = first.data();
    item.iImage = row.icon;
    item.lParam = static_cast<LPARAM>(row.data);
    item.state = row.state;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < columns; ++c) setCellText(list, i, c, row.cells[static_cast<size_t>(c)]);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace sx
