/*
 * Moves history lists between a combo box and the toolkit settings. The combo itself holds the
 * working list: remembering a text reads all entries out, reorders them and refills the box, and
 * nothing reaches the settings until saveComboHistory is called.
 */
#include "wingui/combo_history_win.h"

#include <string>
#include <vector>

#include "core/wintext_win.h"
#include "wingui/history_list.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

std::vector<std::string> entriesOf(HWND combo) {
  std::vector<std::string> entries;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes, hence one more
    // character.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    entries.push_back(fromWide(text));
  }
  return entries;
}

void fill(HWND combo, const std::vector<std::string>& entries) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // Index -1 appends, and unlike CB_ADDSTRING this message does not sort, so the history order
  // survives even in a sorted combo.
  for (const std::string& entry : entries)
    SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(toWide(entry).c_str()));
}

}  // namespace

void loadComboHistory(HWND combo, std::string_view section) { fill(combo, loadHistory(toolkitSettings(), section)); }

bool saveComboHistory(HWND combo, std::string_view section) {
  return saveHistory(toolkitSettings(), section, entriesOf(combo));
}

int rememberComboHistory(HWND combo, std::string_view text, size_t maximum) {
  const int length = GetWindowTextLengthW(combo);
  // The edit text is read before fill, whose CB_RESETCONTENT would clear it.
  std::wstring edit(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  edit.resize(static_cast<size_t>(GetWindowTextW(combo, edit.data(), length + 1)));
  std::vector<std::string> entries = entriesOf(combo);
  const int index = rememberHistory(entries, text, fromWide(edit), maximum);
  if (index < 0) return -1;
  fill(combo, entries);
  // Selecting the entry also puts its text back into the edit field.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return index;
}

}  // namespace sx
