// Combo-box histories (earlier search strings, chat messages ...) kept as numbered lists in the
// settings file. The entries here are what the combo box shows, index 0 at the top.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class Settings;

// Every entry of the section's list in index order ("`" is an empty entry).
std::vector<std::string> loadHistory(Settings& settings, std::string_view section);
// Writes the entries as the section's list, index 0 = the top entry.
bool saveHistory(Settings& settings, std::string_view section, const std::vector<std::string>& entries);

// Puts text (or, when it is empty, editText) at the top: an entry equal to it ignoring case is
// removed first, and the last entries dropped while the list holds more than maximum.
// Returns the index to select (0), or -1 when both texts are empty and nothing changed.
int rememberHistory(std::vector<std::string>& entries, std::string_view text, std::string_view editText,
                    size_t maximum);

}  // namespace sx
