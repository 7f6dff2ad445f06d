/*
 * Runs three nested modal dialogs for editing groups of search locations, and keeps a caller's
 * group combo box and text field in step with the settings. The manager works on a GroupListModel,
 * the group dialog on its own copy of one group's locations, and the folder dialog on a single
 * Location. An edit moves up one level when its dialog ends with IDOK: folder to group copy, group
 * to model, and model to settings through save. List rows and the vectors behind them share their
 * indices, so each command has to change both. Buttons and list view keys lead to the same command
 * functions.
 */
#include "catalog/location_dialogs_win.h"

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "catalog/locations.h"
#include "catalog/res/catalog_ids.h"
#include "core/cp949.h"
#include "core/notify.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "wingui/browse_folder_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/listview_win.h"
#include "wingui/message_box_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

// Manager (47).
constexpr int kGroupList = 100, kAddGroup = 101, kEditGroup = 102, kDeleteGroup = 103;
constexpr int kManagerMinWidth = 176, kManagerMinHeight = 63;  // dialog units
// Group (48).
constexpr int kTitleField = 101, kDescriptionField = 102, kFolderList = 103;
constexpr int kAddFolder = 104, kEditFolder = 105, kDeleteFolder = 106;
// Folder (49).
constexpr int kFolderField = 100, kBrowseButton = 101, kCustomFilterField = 105;

constexpr const char* kSuffixAdd = " 추가";
constexpr const char* kSuffixEdit = " 수정";
constexpr const char* kMsgNotSaved = "찾을 위치를 저장하지 못했습니다";
// Passed to EM_LIMITTEXT, which limits what the user types or pastes but not text set by the
// program, such as a browsed folder.
constexpr size_t kFolderLimit = 259;

std::string controlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(control);
  // One more than the length, because GetWindowTextW also writes a NUL. The string is then resized
  // to the count really copied, since the reported length may be larger than the text.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return fromWide(text);
}

void setControlText(HWND dialog, int id, std::string_view text) {
  SetDlgItemTextW(dialog, id, toWide(text).c_str());
}

void appendTitle(HWND dialog, bool edit) {
  // The suffix goes behind the caption the dialog already has, so this may run just once per
  // dialog; a second call would append it again.
  wchar_t caption[128] = {};
  GetWindowTextW(dialog, caption, 128);
  SetWindowTextW(dialog, toWide(fromWide(caption) + (edit ? kSuffixEdit : kSuffixAdd)).c_str());
}

// Reports a refused entry and puts the focus on the field at fault.
void refuse(HWND dialog, int control, const char* message) {
  showMessage(dialog, message);
  HWND field = GetDlgItem(dialog, control);
  SetFocus(field);
  // Selects the whole text, so that typing replaces the refused entry.
  SendMessageW(field, EM_SETSEL, 0, -1);
}

// Anything but OK, closing the box included, counts as a refusal.
bool confirm(HWND dialog, const char* message) { return messageBox(dialog, message, MB_OKCANCEL) == IDOK; }

// The first selected row, or -1 when there is none; callers must test for that before using it as
// an index.
int selectedRow(HWND list) {
  const std::vector<int> rows = selectedRows(list);
  return rows.empty() ? -1 : rows.front();
}

// The list view's Insert, Delete and double click as the dialog's add, delete and edit buttons.
bool listCommand(NMHDR* header, int listId, int addId, int editId, int deleteId, int* command) {
  // On a false return *command is left as it was, and the dialog procedure goes on as for any
  // other notification.
  if (static_cast<int>(header->idFrom) != listId) return false;
  // A double click beside the rows arrives here too. The edit command looks at the selection, not
  // at the clicked position, and asks for one when no row is selected.
  if (header->code == NM_DBLCLK) {
    *command = editId;
    return true;
  }
  if (header->code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
    if (key == VK_INSERT) *command = addId;
    else if (key == VK_DELETE) *command = deleteId;
    else return false;
    return true;
  }
  return false;
}

// ---- folder dialog (49) ----

struct FolderState {
  // Read to fill the dialog and written by acceptFolder once the entry is accepted, so after a
  // cancel the caller's value is unchanged.
  Location* location;
  bool edit;
};

// The FilterChoice values are also the control ids of the radio buttons, so enumeration and dialog
// template have to be renumbered together. Mp3 is the answer when neither of the other two is
// checked.
FilterChoice checkedChoice(HWND dialog) {
  if (IsDlgButtonChecked(dialog, static_cast<int>(FilterChoice::AllFiles)) == BST_CHECKED) return FilterChoice::AllFiles;
  if (IsDlgButtonChecked(dialog, static_cast<int>(FilterChoice::Custom)) == BST_CHECKED) return FilterChoice::Custom;
  return FilterChoice::Mp3;
}

void browseForFolder(HWND dialog) {
  Settings& settings = toolkitSettings();
  char path[MAX_PATH] = {};
  std::string start = controlText(dialog, kFolderField);
  // An empty field starts browsing at the folder picked last time; otherwise the typed text is the
  // start.
  if (start.empty()) settings.readText("Config", "DefFindFolder", path, sizeof path);
  else copyText(path, sizeof path, start);
  if (!browseFolder(dialog, kMsgBrowseFolderTitle, path, sizeof path)) return;
  setControlText(dialog, kFolderField, path);
  // Remembered at once, so the pick is the next starting point even if the folder dialog is then
  // cancelled.
  settings.writeText("Config", "DefFindFolder", path);
}

void acceptFolder(HWND dialog, FolderState* state) {
  // The check fills a local Location, and state->location is assigned only on Ok; a refused entry
  // leaves the dialog open with nothing changed.
  Location location;
  const LocationResult result = checkFolderEntry(controlText(dialog, kFolderField), checkedChoice(dialog),
                                                 controlText(dialog, kCustomFilterField), &location);
  switch (result) {
    case LocationResult::Ok:
      *state->location = std::move(location);
      EndDialog(dialog, IDOK);
      return;
    case LocationResult::EmptyFilter:
    case LocationResult::InvalidFilter:
      refuse(dialog, kCustomFilterField, locationMessage(result));
      return;
    // Every result that is not about the filter is reported against the folder field, including
    // any added to the enumeration later.
    default:
      refuse(dialog, kFolderField, locationMessage(result));
      return;
  }
}

INT_PTR CALLBACK folderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer; messages such as WM_SETFONT come before that.
  auto* state = reinterpret_cast<FolderState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<FolderState*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  }
  dialogHook(dialog, message, wParam, false);
  switch (message) {
    case WM_INITDIALOG: {
      appendTitle(dialog, state->edit);
      SendDlgItemMessageW(dialog, kFolderField, EM_LIMITTEXT, kFolderLimit, 0);
      setControlText(dialog, kFolderField, state->location->folder);
      const FilterChoice choice = filterChoiceOf(state->location->filter);
      CheckRadioButton(dialog, static_cast<int>(FilterChoice::Mp3), static_cast<int>(FilterChoice::Custom),
                       static_cast<int>(choice));
      // The filter text is shown only for a custom filter; for the two fixed choices the field
      // starts empty and disabled.
      if (choice == FilterChoice::Custom) setControlText(dialog, kCustomFilterField, state->location->filter);
      EnableWindow(GetDlgItem(dialog, kCustomFilterField), choice == FilterChoice::Custom);
      SetFocus(GetDlgItem(dialog, kFolderField));
      // FALSE keeps the focus set above; with TRUE the dialog manager would move it to its default
      // control.
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          acceptFolder(dialog, state);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kBrowseButton:
          browseForFolder(dialog);
          return TRUE;
        case static_cast<int>(FilterChoice::Mp3):
        case static_cast<int>(FilterChoice::AllFiles):
        case static_cast<int>(FilterChoice::Custom):
          // Disabling does not clear the field, so a typed filter is still there when the user
          // switches away and back. acceptFolder passes that text along with the choice in either
          // case.
          EnableWindow(GetDlgItem(dialog, kCustomFilterField), checkedChoice(dialog) == FilterChoice::Custom);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

bool editFolder(HWND owner, Location* location, bool edit) {
  // The state can live on the stack because the call returns only after the dialog has closed. A
  // dialog that cannot be created returns something other than IDOK and so reads as a cancel.
  FolderState state{location, edit};
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOCATION_FOLDER), owner, folderProc,
                         reinterpret_cast<LPARAM>(&state)) == IDOK;
}

// ---- group dialog (48) ----

struct GroupState {
  GroupListModel* model;
  int row;  // -1 when adding
  // Working copy: element i is row i of the folder list. The model sees it only when acceptGroup
  // hands it over, so Cancel just drops it.
  std::vector<Location> locations;
  // Makes Cancel ask before discarding. It is set by any accepted folder dialog, even when the
  // values stayed the same.
  bool changed = false;
  bool ready = false;  // field notifications of the set-up are no edits
};

void showFolderRow(HWND list, int row, const Location& location, bool insert) {
  // The row has to exist before its second cell can be set, so inserting it with the folder comes
  // first.
  if (insert) insertRow(list, row, location.folder);
  else setCellText(list, row, 0, location.folder);
  setCellText(list, row, 1, location.filter);
}

// Carries out one add, edit or delete on both state->locations and the list view. A cancelled
// dialog or a missing selection returns before either is touched.
void onFolderCommand(HWND dialog, GroupState* state, int command) {
  HWND list = GetDlgItem(dialog, kFolderList);
  const int row = selectedRow(list);
  if (command == kAddFolder) {
    Location location;
    if (!editFolder(dialog, &location, false)) return;
    state->locations.push_back(location);
    // New folders go to the end of both: with two present, the third gets index 2.
    const int at = static_cast<int>(state->locations.size()) - 1;
    showFolderRow(list, at, location, true);
    selectRow(list, at);
    state->changed = true;
  } else if (command == kEditFolder) {
    if (row < 0) {
      showMessage(dialog, kMsgSelectToEdit);
      return;
    }
    Location location = state->locations[static_cast<size_t>(row)];
    if (!editFolder(dialog, &location, true)) return;
    state->locations[static_cast<size_t>(row)] = location;
    showFolderRow(list, row, location, false);
    state->changed = true;
  } else if (command == kDeleteFolder) {
    if (row < 0) {
      showMessage(dialog, kMsgSelectToDelete);
      return;
    }
    if (!confirm(dialog, kMsgConfirmDeleteFolder)) return;
    state->locations.erase(state->locations.begin() + row);
    ListView_DeleteItem(list, row);
    const int count = static_cast<int>(state->locations.size());
    // Selects the row that moved up into the gap, or the new last one. Deleting row 2 of three
    // leaves a count of 2, so row 1 is selected; deleting row 0 selects row 0 again.
    if (count > 0) selectRow(list, row < count ? row : count - 1);
    state->changed = true;
  }
  // Gives the focus back from a pressed button to the list, where Insert and Delete work as
  // commands.
  SetFocus(list);
}

void acceptGroup(HWND dialog, GroupState* state) {
  LocationResult result = LocationResult::Ok;
  const std::string title = controlText(dialog, kTitleField);
  const std::string description = controlText(dialog, kDescriptionField);
  // A negative row means a new group. Both calls return the group's row, or a negative number with
  // the reason in result, in which case the dialog stays open.
  const int row = state->row < 0 ? state->model->add(title, description, state->locations, &result)
                                 : state->model->replace(state->row, title, description, state->locations, &result);
  if (row >= 0) {
    // editGroup reads the row from here once the dialog has ended; for a new group this is the
    // first time it is known.
    state->row = row;
    EndDialog(dialog, IDOK);
    return;
  }
  // These two results concern the folder list, which has no text to select, so the focus goes
  // there without refuse. Other results are put down to the title.
  if (result == LocationResult::NoFolders || result == LocationResult::LocationsTooLong) {
    showMessage(dialog, locationMessage(result));
    SetFocus(GetDlgItem(dialog, kFolderList));
    return;
  }
  refuse(dialog, kTitleField, locationMessage(result));
}

INT_PTR CALLBACK groupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<GroupState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<GroupState*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  }
  dialogHook(dialog, message, wParam, false);
  switch (message) {
    case WM_INITDIALOG: {
      appendTitle(dialog, state->row >= 0);
      SendDlgItemMessageW(dialog, kTitleField, EM_LIMITTEXT, kGroupTitleLimit, 0);
      SendDlgItemMessageW(dialog, kDescriptionField, EM_LIMITTEXT, kGroupDescriptionLimit, 0);
      static constexpr int kWidths[] = {172, 40};
      // The headings are one NUL-separated run; the literal's own terminator supplies the empty
      // entry at its end. There must be one width per heading.
      addListColumns(dialog, kFolderList, "폴더\0필터\0", kWidths, nullptr);
      HWND list = GetDlgItem(dialog, kFolderList);
      if (state->row >= 0) {
        const LocationGroup& group = state->model->rows()[static_cast<size_t>(state->row)].group;
        setControlText(dialog, kTitleField, group.title);
        setControlText(dialog, kDescriptionField, group.description);
        state->locations = parseLocations(group.locations);
      } else {
        setControlText(dialog, kTitleField, state->model->proposedTitle());
      }
      for (size_t i = 0; i < state->locations.size(); ++i)
        showFolderRow(list, static_cast<int>(i), state->locations[i], true);
      if (!state->locations.empty()) selectRow(list, 0);
      const bool locked = state->model->titleLocked(state->row);
      EnableWindow(GetDlgItem(dialog, kTitleField), !locked);
      // A disabled control cannot take the keyboard focus, so a locked title passes it on to the
      // description.
      SetFocus(GetDlgItem(dialog, locked ? kDescriptionField : kTitleField));
      // Has to come last: setting the edit fields above sends EN_CHANGE right away, and with ready
      // already set an untouched group would ask for confirmation on Cancel.
      state->ready = true;
      return FALSE;
    }
    case WM_NOTIFY: {
      int command = 0;
      if (listCommand(reinterpret_cast<NMHDR*>(lParam), kFolderList, kAddFolder, kEditFolder, kDeleteFolder, &command)) {
        onFolderCommand(dialog, state, command);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          acceptGroup(dialog, state);
          return TRUE;
        case IDCANCEL:
          // Returning without EndDialog keeps the dialog and its edits.
          if (state->changed && !confirm(dialog, kMsgConfirmDiscard)) return TRUE;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kAddFolder:
        case kEditFolder:
        case kDeleteFolder:
          onFolderCommand(dialog, state, LOWORD(wParam));
          return TRUE;
        case kTitleField:
        case kDescriptionField:
          // The null test covers notifications sent while the controls are being created, before
          // WM_INITDIALOG has stored the state.
          if (HIWORD(wParam) == EN_CHANGE && state && state->ready) state->changed = true;
          return TRUE;
        default:
          break;
      }
      break;
    case WM_DESTROY:
      // A parent gets WM_DESTROY before its children are destroyed, so the list can still be read.
      // This runs after OK and Cancel alike.
      saveListColumns(dialog, kFolderList);
      break;
    default:
      break;
  }
  return FALSE;
}

// The group dialog over row (-1: a new group); the row the group has afterwards, or -1.
int editGroup(HWND owner, GroupListModel* model, int row) {
  GroupState state{model, row, {}};
  if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOCATION_GROUP), owner, groupProc,
                      reinterpret_cast<LPARAM>(&state)) != IDOK)
    return -1;
  return state.row;
}

// ---- manager (47) ----

void showGroupRow(HWND list, int row, const LocationGroup& group, bool insert) {
  if (insert) insertRow(list, row, group.title);
  else setCellText(list, row, 0, group.title);
  setCellText(list, row, 1, group.description);
  setCellText(list, row, 2, group.locations);
}

// Carries out one command on both the model and the list view. The model changes in memory only;
// the settings are written when the manager is closed with OK.
void onGroupCommand(HWND dialog, GroupListModel* model, int command) {
  HWND list = GetDlgItem(dialog, kGroupList);
  const int row = selectedRow(list);
  if (command == kAddGroup) {
    const int added = editGroup(dialog, model, -1);
    if (added < 0) return;
    // Inserted at the row the model reports, so that list and model indices keep matching.
    showGroupRow(list, added, model->rows()[static_cast<size_t>(added)].group, true);
    selectRow(list, added);
  } else if (command == kEditGroup) {
    if (row < 0) {
      showMessage(dialog, kMsgSelectToEdit);
      return;
    }
    if (editGroup(dialog, model, row) < 0) return;
    showGroupRow(list, row, model->rows()[static_cast<size_t>(row)].group, false);
  } else if (command == kDeleteGroup) {
    if (row < 0) {
      showMessage(dialog, kMsgSelectToDelete);
      return;
    }
    if (!confirm(dialog, kMsgConfirmDeleteGroup)) return;
    // The model removes the group and names the row to select next; a negative one leaves the list
    // without a selection.
    const int next = model->remove(row);
    ListView_DeleteItem(list, row);
    if (next >= 0) selectRow(list, next);
  }
  SetFocus(list);
}

INT_PTR CALLBACK managerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Here the dialog's user data is the model itself, the one openLocationManager loaded and the
  // group dialog changes directly.
  auto* model = reinterpret_cast<GroupListModel*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    model = reinterpret_cast<GroupListModel*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  }
  dialogHook(dialog, message, wParam, true);
  switch (message) {
    case WM_INITDIALOG: {
      static constexpr int kWidths[] = {40, 40, 250};
      addListColumns(dialog, kGroupList, "타이틀\0설명\0찾을위치\0", kWidths, nullptr);
      HWND list = GetDlgItem(dialog, kGroupList);
      for (size_t i = 0; i < model->rows().size(); ++i)
        showGroupRow(list, static_cast<int>(i), model->rows()[i].group, true);
      if (!model->rows().empty()) selectRow(list, 0);
      SetFocus(list);
      return FALSE;
    }
    case WM_GETMINMAXINFO:
      setMinimumSize(reinterpret_cast<MINMAXINFO*>(lParam), kManagerMinWidth, kManagerMinHeight);
      return TRUE;
    case WM_SIZE: {
      int dx = 0, dy = 0;
      HWND list = GetDlgItem(dialog, kGroupList);
      // The list's position decides where the dialog is divided, so without the list there is
      // nothing to lay out.
      if (list && clientSizeChange(dialog, wParam, lParam, &dx, &dy)) {
        RECT r{};
        GetWindowRect(list, &r);
        // Around the list's middle: it grows, the buttons below it follow the bottom edge.
        applyResize(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2, dx, dy);
        InvalidateRect(dialog, nullptr, TRUE);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      int command = 0;
      if (listCommand(reinterpret_cast<NMHDR*>(lParam), kGroupList, kAddGroup, kEditGroup, kDeleteGroup, &command)) {
        onGroupCommand(dialog, model, command);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // When saving fails the dialog stays open with the model intact, so the user can try
          // again or cancel.
          if (!model->save(toolkitSettings())) {
            showMessage(dialog, kMsgNotSaved);
            return TRUE;
          }
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          // Asks the model, not the list view, because group edits were already applied to it when
          // each group dialog ended with OK.
          if (model->changed() && !confirm(dialog, kMsgConfirmDiscard)) return TRUE;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kAddGroup:
        case kEditGroup:
        case kDeleteGroup:
          onGroupCommand(dialog, model, LOWORD(wParam));
          return TRUE;
        default:
          break;
      }
      break;
    case WM_DESTROY:
      saveListColumns(dialog, kGroupList);
      break;
    default:
      break;
  }
  return FALSE;
}

void showGroupField(HWND dialog, std::string_view title) {
  setControlText(dialog, IDC_LOCATION_TEXT, groupFieldText(toolkitSettings(), title));
}

std::string selectedComboText(HWND combo) {
  const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // CB_ERR is negative and means that nothing is selected.
  if (index < 0) return std::string();
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  // The length leaves out the NUL that CB_GETLBTEXT writes: a title of 5 characters needs 6
  // places, and the resize below removes the extra one.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return fromWide(text);
}

}  // namespace

int openLocationManager(HWND owner) {
  GroupListModel model;
  model.load(toolkitSettings());
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOCATION_MANAGER), owner,
                                         managerProc, reinterpret_cast<LPARAM>(&model));
  // Folds every other result, a dialog that could not be created included, into IDCANCEL, so
  // callers have two values to handle.
  return result == IDOK ? IDOK : IDCANCEL;
}

void fillLocationGroups(HWND dialog) {
  Settings& settings = toolkitSettings();
  HWND combo = GetDlgItem(dialog, IDC_LOCATION_GROUP);
  // Emptied first so that a repeated call, for instance after the manager has closed, does not
  // list the groups twice.
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const LocationGroup& group : readGroups(settings))
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(group.title).c_str()));
  const std::string current = currentGroupTitle(settings);
  // The -1 starts the search at the first item. The whole title has to match, though upper and
  // lower case are not told apart.
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(toWide(current).c_str()));
  // When the title was not found, index is -1, which clears the selection. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so the field has to be updated explicitly below.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  showGroupField(dialog, index < 0 ? std::string_view() : std::string_view(current));
}

void onLocationGroupSelected(HWND dialog) {
  // Read from the selected list item, because during CBN_SELCHANGE the combo box's own text can
  // still be the previous one.
  const std::string title = selectedComboText(GetDlgItem(dialog, IDC_LOCATION_GROUP));
  // Without a selection both the field and the stored current group stay as they are.
  if (title.empty()) return;
  showGroupField(dialog, title);
  setCurrentGroupTitle(toolkitSettings(), title);
}

}  // namespace sx
