// History lists of combo boxes (earlier search strings, chat messages) kept in the settings.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string_view>

namespace sx {

// Fills the combo's list with the section's entries, index 0 at the top.
void loadComboHistory(HWND combo, std::string_view section);
// Writes the combo's entries as the section's list.
bool saveComboHistory(HWND combo, std::string_view section);
// Puts text (empty: the combo's edit text) at the top, removing an entry equal to it ignoring
// case and dropping the last ones beyond maximum, and selects it. Returns the selected index (0),
// or -1 when there was nothing to remember.
int rememberComboHistory(HWND combo, std::string_view text, size_t maximum);

}  // namespace sx
