/*
 * Checks how ids are added to a chat ban list held in an INI section: a new id goes behind the
 * stored ones, a known id is recognised, and text with line breaks or tabs is turned away. The
 * calls in a test share one Settings object over a temporary file, so their order matters.
 */
#include "core/chat_ban_list.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

// Entries go at the first free index with an empty one after; the same id (case ignored,
// reason and blanks aside) is not added twice; a value that would break the line is refused.
TEST(ChatBanList, AddsNewIdsAtTheEndOnly) {
  sxtest::TempFolder dir("chat_ban");
  const std::string path = dir.file("s.INI");
  ASSERT_TRUE(sxtest::writeAll(path, "[ForbidPerson]\r\n0=Kim;spam\r\n1= lee \r\n"));
  sx::Settings s(path);

  EXPECT_EQ(sx::chatBanId("  park ; too loud; again"), "park");
  EXPECT_EQ(sx::addChatBan(s, "KIM;another reason"), sx::ChatBanAdd::AlreadyThere);
  EXPECT_EQ(sx::addChatBan(s, "Lee"), sx::ChatBanAdd::AlreadyThere);
  EXPECT_EQ(sx::addChatBan(s, "park;욕설"), sx::ChatBanAdd::Added);
  EXPECT_EQ(sx::addChatBan(s, "evil\r\n[Config]"), sx::ChatBanAdd::Refused);
  EXPECT_EQ(sx::addChatBan(s, "tab\there"), sx::ChatBanAdd::Refused);
  EXPECT_EQ(sx::addChatBan(s, "choi"), sx::ChatBanAdd::Added);

  char out[64];
  const char* expected[] = {"Kim;spam", "lee", "park;욕설", "choi"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_GT(s.readTextAt("ForbidPerson", i, out, sizeof out), 0u) << i;
    EXPECT_STREQ(out, expected[i]) << i;
  }
  EXPECT_EQ(s.readTextAt("ForbidPerson", 4, out, sizeof out), 0u);
  // An optional holding "" proves that key 4 exists with an empty value, which the zero length
  // above does not show by itself.
  EXPECT_EQ(s.value("ForbidPerson", "4"), std::optional<std::string>(""));
  EXPECT_FALSE(s.value("Config", "Evil").has_value());
}

TEST(ChatBanList, AFullListTakesNoMoreButStillKnowsItsIds) {
  sxtest::TempFolder dir("chat_ban_full");
  sx::Settings s(dir.file("s.INI"));
  EXPECT_EQ(sx::addChatBan(s, "a", 2), sx::ChatBanAdd::Added);
  EXPECT_EQ(sx::addChatBan(s, "b", 2), sx::ChatBanAdd::Added);
  EXPECT_EQ(sx::addChatBan(s, "c", 2), sx::ChatBanAdd::Full);
  // The search for a known id comes before the check for room: "A" matches the stored "a" although
  // both places of the limit of 2 are taken.
  EXPECT_EQ(sx::addChatBan(s, "A", 2), sx::ChatBanAdd::AlreadyThere);
  char out[8];
  EXPECT_EQ(s.readTextAt("ForbidPerson", 2, out, sizeof out), 0u);
}

}  // namespace
