// Our reader and writer against the system's own profile functions, on the same files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

struct Entry {
  const char* section;
  const char* key;
  const char* value;
};

// CP949 values, including 똠 (8C 63) and a UHC syllable with a trail byte below 0x80 (갂 = 81 41).
const Entry kEntries[] = {
    {"Config", "DefCDListFile", "내CD목록"},
    {"Config", "FindGroup", "기본검색"},
    {"FindGroup", "0", "똠방각하 \x81\x41"},
    {"UserGenre", "0", "발라드"},
    {"UserGenre", "1", "\"따옴표\""},
    {"음악", "Key", "값"},
};

std::string systemRead(const std::string& path, const char* section, const char* key) {
  char out[256];
  DWORD n = GetPrivateProfileStringA(section, key, "<none>", out, sizeof out, path.c_str());
  return std::string(out, n);
}

TEST(SettingsWin, ReadsWhatTheSystemWrote) {
  sxtest::TempFolder dir("settings_win_a");
  std::string path = dir.file("system.INI");
  for (const auto& e : kEntries) ASSERT_TRUE(WritePrivateProfileStringA(e.section, e.key, e.value, path.c_str()));
  // The system writes the blanks as given and without quotes, so a reader drops them; the value is
  // expected to come back as "x".
  ASSERT_TRUE(WritePrivateProfileStringA("Config", "Padded", "   x  ", path.c_str()));
  sx::Settings s(path);
  for (const auto& e : kEntries) {
    // Both readers drop one pair of outer quotes.
    EXPECT_EQ(s.value(e.section, e.key), systemRead(path, e.section, e.key)) << e.section << "/" << e.key;
  }
  EXPECT_EQ(s.value("Config", "Padded"), "x");
  EXPECT_EQ(s.value("config", "findgroup"), "기본검색");
  EXPECT_EQ(s.value("FindGroup", "0"), "똠방각하 \x81\x41");
}

TEST(SettingsWin, SystemReadsWhatWeWrote) {
  sxtest::TempFolder dir("settings_win_b");
  std::string path = dir.file("ours.INI");
  sx::Settings s(path);
  for (const auto& e : kEntries) ASSERT_TRUE(s.writeText(e.section, e.key, e.value));
  ASSERT_TRUE(s.writeText("Config", "Padded", "  x "));
  ASSERT_TRUE(s.writeList("SayMsgHistory", {"안녕", "", "bye"}, true));
  ASSERT_TRUE(s.writeInts("DlgPos", "Sonarix", 10, -20, 300, 200));
  // The system's reader strips one outer pair of quotes. The entry that has quotes of its own can
  // only come back whole if our writer put a further pair around it.
  for (const auto& e : kEntries) {
    EXPECT_EQ(systemRead(path, e.section, e.key), e.value) << e.section << "/" << e.key;
  }
  EXPECT_EQ(systemRead(path, "Config", "Padded"), "  x ");  // our quoting keeps the blanks for both
  EXPECT_EQ(systemRead(path, "sayMsgHistory", "1"), "`");
  EXPECT_EQ(systemRead(path, "SayMsgHistory", "3"), "");
  // The system too must treat the empty end mark as no number and return the caller's 7.
  EXPECT_EQ(GetPrivateProfileIntA("SayMsgHistory", "3", 7, path.c_str()), 7u);
  EXPECT_EQ(systemRead(path, "DlgPos", "Sonarix"), "10 -20 300 200");
  // As a single number, the tuple reads as its first part.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("DlgPos", "Sonarix", 0, path.c_str())), 10);
}

}  // namespace
