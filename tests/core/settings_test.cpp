/*
 * Exercises the INI store through real files in scratch folders: reading text, numbers and
 * numbered lists, rewriting the file through a temporary copy, clearing leftover copies, and
 * upgrading an old layout. Most tests write through a Settings object and then compare either the
 * value read back or the exact bytes on disk. Korean text is counted in bytes, two to a syllable,
 * so a cut must fall between syllables. The last test shares one object between threads to show
 * that whole-file rewrites do not overwrite each other.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/fsys.h"
#include "tests/support/temp_folder.h"

namespace {

using sxtest::readAll;
using sxtest::TempFolder;
using sxtest::writeAll;

TEST(Settings, ReadsTextAndIntegers) {
  TempFolder dir("settings_read");
  std::string path = dir.file("s.INI");
  ASSERT_TRUE(writeAll(path,
                       "[Config]\r\nName=가나다\r\nEmpty=\r\nN1=12\r\nN2=-5\r\nN3=  7x\r\nN4=abc\r\nN5=+3\r\n"
                       "N6=2147483647\r\nN7=-2147483648\r\nN8=-\r\n"));
  sx::Settings s(path);

  char out[16];
  // Section and key are matched without regard to case. The result is the length in bytes without
  // the NUL: three syllables make 6.
  EXPECT_EQ(s.readText("config", "name", out, sizeof out), 6u);
  EXPECT_STREQ(out, "가나다");
  // A size of 6 leaves 5 bytes for text. Two syllables take 4 and the third would need 6, so the
  // copy ends at 4 rather than splitting it.
  EXPECT_EQ(s.readText("Config", "Name", out, 6), 4u);  // 다 would not fit whole
  EXPECT_STREQ(out, "가나");
  EXPECT_EQ(s.readText("Config", "Missing", out, sizeof out), 0u);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(s.readTextOr("Config", "Missing", out, sizeof out, "내CD목록"), 8u);
  EXPECT_STREQ(out, "내CD목록");
  EXPECT_EQ(s.readTextOr("Config", "Empty", out, sizeof out, "x"), 0u);  // present but empty: no default

  struct IntCase {
    const char* key;
    int expected;
  };
  // Leading blanks are skipped and reading stops at the first non-digit, so "  7x" is 7. A value
  // without digits, such as "abc", "-" or an empty one, gives the default 99 just as a missing key
  // does. The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before
  // the minus is applied.
  const IntCase ints[] = {{"N1", 12}, {"N2", -5}, {"N3", 7},           {"N4", 99},          {"N5", 3},
                          {"N6", 2147483647},    {"N7", -2147483647 - 1}, {"N8", 99}, {"Empty", 99}, {"None", 99}};
  for (const auto& c : ints) EXPECT_EQ(s.readInt("Config", c.key, 99), c.expected) << c.key;
}

TEST(Settings, AbsentFileGivesDefaultsAndWriteCreatesIt) {
  TempFolder dir("settings_absent");
  sx::Settings s(dir.file("none.INI"));
  char out[8] = "x";
  EXPECT_EQ(s.readText("a", "b", out, sizeof out), 0u);
  EXPECT_EQ(s.readInt("a", "b", 7), 7);
  EXPECT_TRUE(s.readList("a").empty());
  // The write has to create both the file and the section, since neither exists yet. The exact
  // bytes are compared next, which also fixes the CRLF line ends.
  EXPECT_TRUE(s.writeText("Config", "Key", "값"));
  EXPECT_EQ(readAll(dir.file("none.INI")), "[Config]\r\nKey=값\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"none.INI"});  // no temporary file left behind
}

TEST(Settings, WriteIntsFormsAndTuples) {
  // The marker for a number not given is itself an int, 2147483647. It is left out at the end of a
  // tuple, but written as digits when a later number is present.
  constexpr int X = sx::kAbsentInt;
  struct Case {
    int a, b, c, d;
    const char* text;
  };
  // The last number that is present sets how many are written. In {1, X, 3, X} that is the third,
  // so the gap in second place appears as 2147483647 and the fourth is dropped.
  const Case cases[] = {
      {5, X, X, X, "5"},           {-1, 2, X, X, "-1 2"},      {1, 2, 3, X, "1 2 3"},
      {1, 2, 3, 4, "1 2 3 4"},     {1, X, X, 4, "1 2147483647 2147483647 4"},  // d decides the form
      {1, X, 3, X, "1 2147483647 3"},
  };
  TempFolder dir("settings_ints");
  sx::Settings s(dir.file("s.INI"));
  for (const auto& c : cases) {
    ASSERT_TRUE(s.writeInts("Pos", "k", c.a, c.b, c.c, c.d));
    EXPECT_EQ(s.value("Pos", "k"), c.text);
  }
  ASSERT_TRUE(s.writeIntsAt("Pos", 3, 10, 20));
  EXPECT_EQ(s.value("Pos", "3"), "10 20");
  // Reading a tuple as a single number stops at the blank, so "10 20" gives 10.
  EXPECT_EQ(s.readIntAt("Pos", 3, 0), 10);

  // A malformed tuple leaves the numbers it could not read at their defaults.
  ASSERT_TRUE(s.writeText("Pos", "bad", "7 x 9"));
  // The array is filled beforehand because readInts leaves alone what it cannot read; the caller's
  // own values serve as the defaults.
  int v[4] = {-1, -1, -1, -1};
  // The result counts the numbers read. "x" ends the run after 7, so the 9 behind it is not
  // counted.
  EXPECT_EQ(s.readInts("Pos", "bad", v, 4), 1);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], -1);
  EXPECT_EQ(v[3], -1);
}

TEST(Settings, RefusedWriteLeavesTheFileAlone) {
  TempFolder dir("settings_refuse");
  std::string path = dir.file("s.INI");
  sx::Settings s(path);
  ASSERT_TRUE(s.writeText("Config", "Key", "old"));
  std::string before = readAll(path);
  // A line break inside a value would start new lines in the file, here a whole extra section.
  // Section names and list entries carry the same risk, so each of these writes must be refused as
  // a whole.
  EXPECT_FALSE(s.writeText("Config", "Key", "new\r\n[Evil]\r\nx=1"));
  EXPECT_FALSE(s.writeText("Con\nfig", "Key", "v"));
  EXPECT_FALSE(s.writeList("List", {"a", "b\nc"}));
  EXPECT_EQ(readAll(path), before);
}

TEST(Settings, UnreadableFileIsNotReplaced) {
  TempFolder dir("settings_unreadable");
  std::string path = dir.file("s.INI");
  // A folder at the settings path makes the read fail while the path exists. That must not be
  // taken for an absent file, or the write would begin from nothing and replace what is there.
  ASSERT_TRUE(sx::createFolder(path));  // exists but cannot be read as a file
  sx::Settings s(path);
  EXPECT_FALSE(s.writeText("a", "b", "c"));
  EXPECT_EQ(sx::pathKindOf(path), sx::PathKind::Folder);
  sx::removeFolder(path);
}

TEST(Settings, NumberedListsAndTheHistoryRule) {
  TempFolder dir("settings_lists");
  sx::Settings s(dir.file("s.INI"));
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("항목" + std::to_string(i));
  // A list is stored under the keys "0", "1", "2" and so on within its section, so ten entries use
  // 0 to 9.
  ASSERT_TRUE(s.writeList("FindStrHistory", ten));
  EXPECT_EQ(s.readList("FindStrHistory"), ten);

  // Three over ten: keys 4..9 stay in the file, but reading stops at the empty key 3.
  ASSERT_TRUE(s.writeList("FindStrHistory", {"a", "b", "c"}));
  EXPECT_EQ(s.readList("FindStrHistory"), (std::vector<std::string>{"a", "b", "c"}));
  char out[32];
  // Key 3 was written empty as the end mark. Without it the reader would run on into the older
  // entries 4 to 9 and return them after "c".
  EXPECT_EQ(s.readTextAt("FindStrHistory", 3, out, sizeof out), 0u);
  EXPECT_EQ(s.value("FindStrHistory", "3"), "");
  for (int i = 4; i < 10; ++i) EXPECT_EQ(s.value("FindStrHistory", std::to_string(i)), ten[i]);

  // An empty history entry is stored as "`" and read back as empty; plain lists see the mark.
  ASSERT_TRUE(s.writeList("SayMsgHistory", {"안녕", "", "bye"}, true));
  EXPECT_EQ(s.value("SayMsgHistory", "1"), "`");
  EXPECT_EQ(s.readList("SayMsgHistory", true), (std::vector<std::string>{"안녕", "", "bye"}));
  EXPECT_EQ(s.readList("SayMsgHistory"), (std::vector<std::string>{"안녕", "`", "bye"}));

  ASSERT_TRUE(s.writeTextAt("UserGenre", 0, "발라드"));
  EXPECT_EQ(s.readTextAt("UserGenre", 0, out, sizeof out), 6u);
  EXPECT_STREQ(out, "발라드");
}

TEST(Settings, TemporaryFileIsCompleteBeforeTheRename) {
  TempFolder dir("settings_hook");
  std::string path = dir.file("s.INI");
  sx::Settings s(path);
  ASSERT_TRUE(s.writeText("a", "k", "old"));
  std::string seenTemp, seenOld;
  // The hook runs when the temporary copy is written but has not yet taken the place of the old
  // file. Both files are read at that moment: the copy must already be complete and the old file
  // still whole, so that stopping here loses nothing.
  s.setBeforeReplace([&](const std::string& temp) {
    seenTemp = readAll(temp);
    seenOld = readAll(path);
  });
  ASSERT_TRUE(s.writeText("a", "k", "new"));
  EXPECT_EQ(seenTemp, "[a]\r\nk=new\r\n");
  EXPECT_EQ(seenOld, "[a]\r\nk=old\r\n");
  EXPECT_EQ(readAll(path), "[a]\r\nk=new\r\n");
  EXPECT_EQ(dir.names().size(), 1u);
}

// A write killed between its temporary copy and the rename leaves the copy; the next start removes
// ours, and only while the settings file itself is there to keep the settings.
TEST(Settings, StaleTemporaryCopiesAreRemovedOnlyBesideAWholeFile) {
  TempFolder dir("settings_stale");
  const std::string path = dir.file("s.INI");
  // A leftover copy is the settings file name, ".tmp", digits, a dot and digits. The second name
  // differs in case on purpose and must match as well.
  const std::vector<std::string> ours = {"s.INI.tmp4242.0", "S.ini.TMP17.3"};
  // Each of these misses the pattern in one place: no digits, no second number, letters where
  // digits belong, something after the end, or another file's name. They must survive the
  // clean-up.
  const std::vector<std::string> others = {"s.INI.tmp", "s.INI.tmp12", "s.INI.tmp12.x", "s.INI.tmpa.1",
                                           "s.INI.tmp1.2.bak", "t.INI.tmp1.2", "s.INI.bak", "x.s.INI.tmp1.2"};
  for (const auto& name : ours) writeAll(dir.file(name), "[a]\r\nk=half");
  for (const auto& name : others) writeAll(dir.file(name), "keep");
  EXPECT_EQ(sx::removeStaleSettingsCopies(path), 0);  // no settings file: a copy may be all there is
  EXPECT_EQ(dir.names().size(), ours.size() + others.size());
  writeAll(path, "[a]\r\nk=v\r\n");
  EXPECT_EQ(sx::removeStaleSettingsCopies(path), 2);
  // The folder listing comes in no promised order, so both lists are sorted before they are
  // compared.
  std::vector<std::string> left = dir.names();
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = others;
  expected.push_back("s.INI");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(readAll(path), "[a]\r\nk=v\r\n");
}

TEST(Settings, IniVerUpgrade) {
  struct Case {
    const char* what;
    const char* before;  // nullptr = no file
    const char* after;
  };
  // A missing version and version 0 both empty the file down to the new version. Version 1 keeps
  // its keys but blanks the value of Sonarix104, while Sonarix in the same section stays. Versions
  // 2 and 3 must come through byte for byte, including their bare LF line ends.
  const Case cases[] = {
      {"no file", nullptr, "[Config]\r\nIniVer=2\r\n"},
      {"no IniVer: everything goes", "[Config]\r\nUploadPortNo=8080\r\n[DlgPos]\r\nSonarix=1 2 3 4\r\n",
       "[Config]\r\nIniVer=2\r\n"},
      {"IniVer 0", "[Config]\r\nIniVer=0\r\nX=1\r\n", "[Config]\r\nIniVer=2\r\n"},
      {"IniVer 1: column widths emptied",
       "[Config]\r\nIniVer=1\r\nX=1\r\n[DlgPos]\r\nSonarix104=50 60 70\r\nSonarix=1 2 3 4\r\n",
       "[Config]\r\nIniVer=2\r\nX=1\r\n[DlgPos]\r\nSonarix104=\r\nSonarix=1 2 3 4\r\n"},
      {"IniVer 2 untouched", "[Config]\nIniVer=2\nX=1\n", "[Config]\nIniVer=2\nX=1\n"},
      {"IniVer 3 untouched", "[Config]\nIniVer=3\n", "[Config]\nIniVer=3\n"},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder, so the "no file" case really starts without one and no case
    // sees another's result.
    TempFolder dir("settings_upgrade");
    std::string path = dir.file("s.INI");
    if (c.before) {
      ASSERT_TRUE(writeAll(path, c.before));
    }
    sx::Settings s(path);
    sx::upgradeSettings(s);
    EXPECT_EQ(readAll(path), c.after) << c.what;
  }
}

TEST(Settings, SettingsPathForExecutable) {
  struct Case {
    const char* exe;
    const char* ini;
  };
  // The last extension is replaced, or ".INI" is added when the file name has none: "a.b.exe"
  // becomes "a.b.INI".
  const Case cases[] = {
      {"C:\\Program Files\\Sonarix\\Sonarix.exe", "C:\\Program Files\\Sonarix\\Sonarix.INI"},
      {"C:\\Sonarix\\Sonarix", "C:\\Sonarix\\Sonarix.INI"},
      {"C:\\my.tools\\Sonarix", "C:\\my.tools\\Sonarix.INI"},  // a folder's "." is not the file's
      {"C:\\x\\a.b.exe", "C:\\x\\a.b.INI"},
      {"D:\\음악\\똠방.EXE", "D:\\음악\\똠방.INI"},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::settingsPathFor(c.exe), c.ini) << c.exe;
}

TEST(Settings, ProgramStoreClearsReadOnly) {
  TempFolder dir("settings_program");
  ASSERT_TRUE(writeAll(dir.file("Sonarix.INI"), "[Config]\r\nIniVer=2\r\n"));
  // With the read-only attribute set, later saves could not replace the file, so opening the
  // program's store has to clear it.
  ASSERT_TRUE(sx::setFileAttributes(dir.file("Sonarix.INI"), sx::kAttrReadOnly));
  // The executable is never created here; its path only serves to work out where the INI file
  // lies.
  sx::Settings& s = sx::openProgramSettings(dir.file("Sonarix.exe"));
  EXPECT_EQ(s.path(), dir.file("Sonarix.INI"));
  EXPECT_EQ(&sx::programSettings(), &s);
  EXPECT_EQ(sx::fileAttributes(s.path()) & sx::kAttrReadOnly, 0u);
  EXPECT_TRUE(s.writeText("Config", "X", "1"));
}

// Every write is a read-modify-rewrite of the whole file: without the lock, threads would lose
// each other's keys.
TEST(Settings, ConcurrentWritersLoseNoUpdate) {
  TempFolder dir("settings_threads");
  sx::Settings s(dir.file("s.INI"));
  constexpr int kThreads = 6, kWrites = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop goes on changing it, while the store is shared
    // by reference on purpose.
    threads.emplace_back([&s, t] {
      for (int i = 0; i < kWrites; ++i) {
        s.writeInts("T" + std::to_string(t), std::to_string(i), t, i);
        // A read is mixed in with the writes so that readers also meet a file that is being
        // replaced.
        s.readInt("T0", "0", 0);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    // Each thread wrote keys 0 to 14 in its own section. The list ends at the first missing key,
    // so one lost update shows up as a size below 15.
    std::vector<std::string> got = s.readList("T" + std::to_string(t));
    ASSERT_EQ(got.size(), static_cast<size_t>(kWrites)) << t;
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(got[i], std::to_string(t) + " " + std::to_string(i));
  }
  EXPECT_EQ(dir.names().size(), 1u);
}

}  // namespace
