// The search form of the main window as the settings keep it (section SonarixCtrlData, the
// search-string history and the user's genres).
#include <windows.h>

#include <string>

#include "catalog/location_dialogs_win.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"
#include "wingui/combo_history_win.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

constexpr const char* kFormSection = "SonarixCtrlData";
constexpr const char* kHistorySection = "FindStrHistory";
constexpr const char* kGenreSection = "UserGenre";

// The texts of the form, each under its control's identifier.
constexpr int kTextFields[] = {IDC_SEARCH_TEXT, IDC_FILE_NAME, IDC_TITLE, IDC_ARTIST, IDC_ALBUM, IDC_YEAR, IDC_COMMENT};

// The chosen genre is saved as its position in the combo, so reordering these or inserting one
// makes a saved choice point at another genre.
constexpr const char* kFixedGenres[] = {
    "A Cappella", "Ballad",  "Chorus", "Classical", "Contemporary Christian", "Dance",      "Disco", "Duet",
    "Folk",       "Freestyle", "Gospel", "Instrumental", "Jazz",              "Musical",    "Opera", "Other",
    "Pop",        "Sonata",  "Soundtrack", "Speech", "Symphony",  "Techno",                 "Vocal",
};

// Settings keys are the control identifiers in decimal, so renumbering a control loses its saved
// value.
std::string key(int id) { return std::to_string(id); }

std::string readField(Settings& settings, int id) {
  char text[260];
  settings.readText(kFormSection, key(id), text, sizeof text);
  return text;
}

std::string windowText(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  // Cut to the count really copied, which can be less than the length asked for and leaves out the
  // closing null.
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), n + 1)));
  return fromWide(text);
}

void addComboText(HWND combo, std::string_view text) {
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(text).c_str()));
}

}  // namespace

// Fills the form from the settings, with defaults where nothing is saved: general search, no
// backup CDs, remote servers on.
void restoreSearchForm(HWND dialog) {
  Settings& settings = toolkitSettings();
  // The history goes in before the texts, so the search box ends up showing its saved text.
  loadComboHistory(GetDlgItem(dialog, IDC_SEARCH_TEXT), kHistorySection);
  for (int id : kTextFields) SetDlgItemTextW(dialog, id, toWide(readField(settings, id)).c_str());

  HWND genre = GetDlgItem(dialog, IDC_GENRE);
  // Position 0 is the empty entry, meaning no genre. With two user genres they take 1 and 2, and
  // "A Cappella" is 3; addUserGenre inserts by the same order, so a saved position still fits at
  // the next start.
  addComboText(genre, "");
  for (const std::string& name : settings.readList(kGenreSection)) addComboText(genre, name);
  for (const char* name : kFixedGenres) addComboText(genre, name);
  SendMessageW(genre, CB_SETCURSEL, static_cast<WPARAM>(settings.readInt(kFormSection, key(IDC_GENRE), 0)), 0);

  // The value under the item-search identifier is 1 for general search and 0 for item search;
  // saveSearchForm writes it the same way round.
  const bool general = settings.readInt(kFormSection, key(IDC_ITEM_SEARCH), 1) != 0;
  CheckRadioButton(dialog, IDC_ITEM_SEARCH, IDC_GENERAL_SEARCH, general ? IDC_GENERAL_SEARCH : IDC_ITEM_SEARCH);
  CheckDlgButton(dialog, IDC_BACKUP_CD_TARGET,
                 settings.readInt(kFormSection, key(IDC_BACKUP_CD_TARGET), 0) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_REMOTE_TARGET,
                 settings.readInt(kFormSection, key(IDC_REMOTE_TARGET), 1) ? BST_CHECKED : BST_UNCHECKED);
  fillLocationGroups(dialog);
}

// Writes what restoreSearchForm reads, under the same keys; a change to one needs the other.
void saveSearchForm(HWND dialog) {
  Settings& settings = toolkitSettings();
  for (int id : kTextFields) settings.writeText(kFormSection, key(id), windowText(GetDlgItem(dialog, id)));
  settings.writeInts(kFormSection, key(IDC_ITEM_SEARCH), IsDlgButtonChecked(dialog, IDC_GENERAL_SEARCH) ? 1 : 0);
  settings.writeInts(kFormSection, key(IDC_BACKUP_CD_TARGET), IsDlgButtonChecked(dialog, IDC_BACKUP_CD_TARGET) ? 1 : 0);
  settings.writeInts(kFormSection, key(IDC_REMOTE_TARGET), IsDlgButtonChecked(dialog, IDC_REMOTE_TARGET) ? 1 : 0);
  const LRESULT genre = SendDlgItemMessageW(dialog, IDC_GENRE, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when no list entry is selected, which is saved as 0, the empty genre.
  settings.writeInts(kFormSection, key(IDC_GENRE), genre < 0 ? 0 : static_cast<int>(genre));
  saveComboHistory(GetDlgItem(dialog, IDC_SEARCH_TEXT), kHistorySection);
}

}  // namespace sx
