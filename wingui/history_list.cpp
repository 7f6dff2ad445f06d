/*
 * Loads and saves combo-box histories through Settings and moves a chosen text to the top of the
 * list in memory; saving is a separate call.
 */
#include "wingui/history_list.h"

#include <algorithm>

#include "core/cp949.h"
#include "core/settings.h"

namespace sx {

std::vector<std::string> loadHistory(Settings& settings, std::string_view section) {
  return settings.readList(section, true);
}

bool saveHistory(Settings& settings, std::string_view section, const std::vector<std::string>& entries) {
  return settings.writeList(section, entries, true);
}

// The choice is copied first, since text may point into an entry about to be erased. Remembering
// "ABC" in {"x", "abc"} gives {"ABC", "x"}: the newest spelling wins.
int rememberHistory(std::vector<std::string>& entries, std::string_view text, std::string_view editText,
                    size_t maximum) {
  std::string chosen(text.empty() ? editText : text);
  if (chosen.empty()) return -1;
  std::erase_if(entries, [&](const std::string& e) { return equalsNoCase(e, chosen); });
  entries.insert(entries.begin(), std::move(chosen));
  // The new entry always stays, even with a maximum of 0.
  while (entries.size() > std::max<size_t>(maximum, 1)) entries.pop_back();
  return 0;
}

}  // namespace sx
