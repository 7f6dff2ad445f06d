/*
 * Drives the newest-first text history: adding a text to the list in memory, then saving the list
 * through a Settings object and loading it again.
 */
#include "wingui/history_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using List = std::vector<std::string>;

TEST(HistoryList, Remember) {
  struct Case {
    const char* what;
    List before;
    const char* text;
    const char* edit;
    size_t maximum;
    List after;
    int selected;
  };
  // Folding byte by byte would take 8C 43 and 똠 (8C 63) for the same text, as 43 and 63 are C and
  // c, and drop the older entry.
  const Case cases[] = {
      {"new text goes on top", {"b", "c"}, "a", "", 5, {"a", "b", "c"}, 0},
      {"edit text when no text is given", {"b"}, "", "편집", 5, {"편집", "b"}, 0},
      {"both empty: ignored", {"b"}, "", "", 5, {"b"}, -1},
      {"equal ignoring case moves up", {"x", "Hello", "y"}, "HELLO", "", 5, {"HELLO", "x", "y"}, 0},
      {"Hangul trail bytes are not folded", {"\x8c\x43"}, "똠", "", 5, {"똠", "\x8c\x43"}, 0},
      {"last one dropped at the maximum", {"a", "b", "c"}, "d", "", 3, {"d", "a", "b"}, 0},
      {"moving up does not drop", {"a", "b", "c"}, "c", "", 3, {"c", "a", "b"}, 0},
  };
  for (const auto& c : cases) {
    List entries = c.before;
    // Minus one means nothing was added.
    EXPECT_EQ(sx::rememberHistory(entries, c.text, c.edit, c.maximum), c.selected) << c.what;
    EXPECT_EQ(entries, c.after) << c.what;
  }
}

TEST(HistoryList, SaveAndLoad) {
  sxtest::TempFolder dir("history");
  sx::Settings s(dir.file("s.INI"));
  List entries{"최근", "", "older"};
  // The empty entry in the middle must come back too, so loading cannot stop at the first empty
  // value.
  ASSERT_TRUE(sx::saveHistory(s, "FindStrHistory", entries));
  EXPECT_EQ(s.value("FindStrHistory", "0"), "최근");  // index 0 = top entry
  EXPECT_EQ(sx::loadHistory(s, "FindStrHistory"), entries);
  EXPECT_TRUE(sx::loadHistory(s, "SayMsgHistory").empty());
}

}  // namespace
