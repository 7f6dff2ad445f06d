/*
 * Checks how location text, the folder dialog's input, group titles and virtual paths are turned
 * into folders and filters, and how groups are kept in the settings file. Most tests are tables: a
 * row holds an input, the expected result and the expected text, with a null pointer where the
 * text is not compared. The plain functions are tested first, since the group functions build on
 * the same rules. The last two tests share a fixture with a real settings file, so they also check
 * the written bytes and what a later read makes of them.
 */
#include "catalog/locations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/list_file.h"
#include "core/settings.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace std::string_literals;
using sx::Location;
using sx::LocationResult;

// Parsing splits at the last backslash when the last part has a wildcard; otherwise the whole text
// is the folder and the filter becomes *.mp3. "E:\Music\*.*" gives "E:\Music\" and "*.*", while
// "D:\a.b" stays a folder in spite of its dot.
TEST(Locations, ParseAndStoreOneLocation) {
  struct Case {
    const char* text;
    const char* folder;
    const char* filter;
    const char* stored;
  };
  const Case cases[] = {
      {"D:\\MP3\\", "D:\\MP3\\", "*.mp3", "D:\\MP3\\"},
      {"D:\\Music", "D:\\Music\\", "*.mp3", "D:\\Music\\"},  // no wildcard: a folder name
      {"D:\\a.b", "D:\\a.b\\", "*.mp3", "D:\\a.b\\"},
      {"  E:\\Music\\*.*\t", "E:\\Music\\", "*.*", "E:\\Music\\*.*"},
      {"D:\\MP3\\*.MP3", "D:\\MP3\\", "*.MP3", "D:\\MP3\\"},  // the default filter in any case is left out
      {"\\\\server\\share\\songs\\*.wma", "\\\\server\\share\\songs\\", "*.wma", "\\\\server\\share\\songs\\*.wma"},
      {"D:\\노래\\a?.mp3", "D:\\노래\\", "a?.mp3", "D:\\노래\\a?.mp3"},
      {"D:\\똠", "D:\\똠\\", "*.mp3", "D:\\똠\\"},  // 똠 ends in the byte of "c"
      {"C:\\", "C:\\", "*.mp3", "C:\\"},
      {"*.mp3", "", "*.mp3", ""},  // no folder at all
      {"", "", "*.mp3", ""},
  };
  for (const Case& c : cases) {
    Location l = sx::parseLocation(c.text);
    EXPECT_EQ(l.folder, c.folder) << c.text;
    EXPECT_EQ(l.filter, c.filter) << c.text;
    // Storing is not the exact reverse of parsing: "D:\Music" comes back as "D:\Music\", and
    // "D:\MP3\*.MP3" as "D:\MP3\".
    EXPECT_EQ(sx::locationText(l), c.stored) << c.text;
  }
}

// A NUL would end the path early under the system, and the walk would enter the same folder again
// and again: such a location names no folder.
TEST(Locations, ControlBytesNameNoFolder) {
  // The s suffix keeps the bytes after the embedded NUL, which a plain char pointer would lose.
  // The second text is split in two literals because "\x013" would be read as one longer hex
  // escape.
  for (const std::string& text : {"D:\\MP3\\\0sub\\"s, "D:\\MP\x01" "3\\"s, "D:\\MP3\\\x1F*.mp3"s, "D:\\a\tb\\"s}) {
    EXPECT_EQ(sx::parseLocation(text).folder, "") << text;
    EXPECT_FALSE(sx::locationListFile(text, "", nullptr)) << text;
  }
  EXPECT_EQ(sx::parseLocation("\tD:\\MP3\\ ").folder, "D:\\MP3\\");  // blanks around are trimmed as before
}

TEST(Locations, SplitTrimsAndDropsEmptyParts) {
  // Five semicolons make six parts here; the blank one and the two empty ones go, and the other
  // three lose the spaces and tabs around them.
  EXPECT_EQ(sx::splitLocations(" D:\\MP3\\ ; ;E:\\Music\\*.*;;\t\\\\s\\x\\  ;"),
            (std::vector<std::string>{"D:\\MP3\\", "E:\\Music\\*.*", "\\\\s\\x\\"}));
  EXPECT_TRUE(sx::splitLocations(" ; ").empty());
  std::vector<Location> parsed = sx::parseLocations("D:\\MP3;E:\\똠\\*.*");
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].folder, "D:\\MP3\\");
  EXPECT_EQ(parsed[1].folder, "E:\\똠\\");
  EXPECT_EQ(parsed[1].filter, "*.*");
}

TEST(Locations, JoinChecksEveryLocationAndRefusesTooLongTexts) {
  const std::string folder259 = "D:\\" + std::string(255, 'a') + "\\";  // 259 bytes
  // Dropping the last backslash leaves 258 bytes, and the two added here make 260.
  const std::string folder260 = folder259.substr(0, 258) + "b\\";
  struct Case {
    std::vector<Location> locations;
    LocationResult result;
    const char* joined;
  };
  // The rows cover what would make the joined text ambiguous: a ";" inside a folder or filter
  // would split into two locations when read back, and a filter without a wildcard would be read
  // as a folder name. In the last two rows just the second filter differs: *.mp3 is not written
  // out, while *.* adds 3 bytes and gives 523.
  const Case cases[] = {
      {{}, LocationResult::NoFolders, nullptr},
      {{{"D:\\MP3\\", "*.mp3"}, {"E:\\M\\", "*.*"}}, LocationResult::Ok, "D:\\MP3\\;E:\\M\\*.*"},
      {{{"D:\\MP3\\", "*.MP3"}}, LocationResult::Ok, "D:\\MP3\\"},
      {{{"D:\\a;b\\", "*.mp3"}}, LocationResult::InvalidFolder, nullptr},
      {{{"D:\\a*\\", "*.mp3"}}, LocationResult::InvalidFolder, nullptr},
      {{{"", "*.mp3"}}, LocationResult::EmptyFolder, nullptr},
      {{{"D:\\a\\", "x\\*.mp3"}}, LocationResult::InvalidFilter, nullptr},
      {{{"D:\\a\\", "*.ogg;*.mp3"}}, LocationResult::InvalidFilter, nullptr},
      {{{"D:\\a\\", "song.mp3"}}, LocationResult::InvalidFilter, nullptr},
      {{{"D:\\a\\", ""}}, LocationResult::EmptyFilter, nullptr},
      // 259 + ";" + 260 = 520 bytes is the most; one byte more is refused, not cut.
      {{{folder259, "*.mp3"}, {folder260, "*.mp3"}}, LocationResult::Ok, nullptr},
      {{{folder259, "*.mp3"}, {folder260, "*.*"}}, LocationResult::LocationsTooLong, nullptr},
  };
  for (const Case& c : cases) {
    // A refused join must leave the caller's text as it was, so the string starts with a marker
    // that no join produces.
    std::string out = "unchanged";
    EXPECT_EQ(sx::joinLocations(c.locations, &out), c.result) << c.locations.size();
    if (c.result != LocationResult::Ok) {
      EXPECT_EQ(out, "unchanged");
    } else if (c.joined) {
      EXPECT_EQ(out, c.joined);
    } else {
      // An accepted row without an expected text is the one at the limit, so its length alone is
      // compared.
      EXPECT_EQ(out.size(), sx::kLocationsTextLimit);
    }
  }
  EXPECT_STREQ(sx::locationMessage(LocationResult::NoFolders), "찾을 폴더가 비어있습니다");
  EXPECT_STRNE(sx::locationMessage(LocationResult::LocationsTooLong), "");
}

TEST(Locations, FolderDialogEntry) {
  using sx::FilterChoice;
  struct Case {
    const char* folder;
    FilterChoice choice;
    const char* custom;
    LocationResult result;
    const char* stored;
  };
  // The custom text counts only with FilterChoice::Custom: the second row passes "*.ogg" with Mp3
  // and still gets the default filter. A custom filter needs a wildcard and may hold neither ";"
  // nor a backslash.
  const Case cases[] = {
      {"  ", FilterChoice::Mp3, "", LocationResult::EmptyFolder, nullptr},
      {"D:\\MP3", FilterChoice::Mp3, "*.ogg", LocationResult::Ok, "D:\\MP3\\"},
      {"D:\\MP3\\", FilterChoice::AllFiles, "", LocationResult::Ok, "D:\\MP3\\*.*"},
      {"D:\\MP3", FilterChoice::Custom, " ", LocationResult::EmptyFilter, nullptr},
      {"D:\\MP3", FilterChoice::Custom, "abc", LocationResult::InvalidFilter, nullptr},
      {"D:\\MP3", FilterChoice::Custom, "*.ogg;*.mp3", LocationResult::InvalidFilter, nullptr},
      {"D:\\MP3", FilterChoice::Custom, "a\\*.mp3", LocationResult::InvalidFilter, nullptr},
      {"D:\\MP3", FilterChoice::Custom, "노래*.wma", LocationResult::Ok, "D:\\MP3\\노래*.wma"},
      {"D:\\a;b", FilterChoice::Mp3, "", LocationResult::InvalidFolder, nullptr},
  };
  for (const Case& c : cases) {
    Location l;
    EXPECT_EQ(sx::checkFolderEntry(c.folder, c.choice, c.custom, &l), c.result) << c.folder << " " << c.custom;
    if (c.stored) {
      EXPECT_EQ(sx::locationText(l), c.stored);
    }
  }
  // The way back from a stored filter to the dialog's choice: an empty filter counts as the
  // default, and case does not matter.
  EXPECT_EQ(sx::filterChoiceOf(""), FilterChoice::Mp3);
  EXPECT_EQ(sx::filterChoiceOf("*.MP3"), FilterChoice::Mp3);
  EXPECT_EQ(sx::filterChoiceOf("*.*"), FilterChoice::AllFiles);
  EXPECT_EQ(sx::filterChoiceOf("*.wma"), FilterChoice::Custom);
}

TEST(Locations, GroupTitles) {
  struct Case {
    const char* title;
    LocationResult result;
    const char* kept;
  };
  // A title is a key in the settings section and also the name of a .lst file, so it must suit
  // both. "=" and brackets would break the key, "|" parts the title from its description, and the
  // rest are characters Windows refuses in file names. The length limit counts bytes: 20 Korean
  // characters of two bytes are 40 and pass, one more "x" makes 41.
  const Case cases[] = {
      {"  Rock \t", LocationResult::Ok, "Rock"},
      {"가요 모음", LocationResult::Ok, "가요 모음"},
      {"가나다라마바사아자차카타파하가나다라마바", LocationResult::Ok, nullptr},  // 40 bytes
      {"가나다라마바사아자차카타파하가나다라마바x", LocationResult::TitleTooLong, nullptr},
      {"", LocationResult::EmptyTitle, nullptr},
      {" \t ", LocationResult::EmptyTitle, nullptr},
      {"123", LocationResult::ReservedTitle, nullptr},  // would be an entry of the numbered list
      {"0", LocationResult::ReservedTitle, nullptr},
      {"1a", LocationResult::Ok, "1a"},
      {"defaulsgroup", LocationResult::ReservedTitle, nullptr},
      {"con", LocationResult::ReservedTitle, nullptr},  // "con.lst" is the console
      {"LPT1", LocationResult::ReservedTitle, nullptr},
      {"COMx", LocationResult::Ok, "COMx"},
      {"a|b", LocationResult::InvalidTitle, nullptr},
      {"a=b", LocationResult::InvalidTitle, nullptr},
      {"[a", LocationResult::InvalidTitle, nullptr},
      {"a]", LocationResult::InvalidTitle, nullptr},
      {"a;b", LocationResult::InvalidTitle, nullptr},
      {"a\\b", LocationResult::InvalidTitle, nullptr},
      {"..\\x", LocationResult::InvalidTitle, nullptr},
      {"a/b", LocationResult::InvalidTitle, nullptr},
      {"a:b", LocationResult::InvalidTitle, nullptr},
      {"a*", LocationResult::InvalidTitle, nullptr},
      {"a?", LocationResult::InvalidTitle, nullptr},
      {"a\"b", LocationResult::InvalidTitle, nullptr},
      {"<a>", LocationResult::InvalidTitle, nullptr},
      {"a\tb", LocationResult::InvalidTitle, nullptr},
      {"똠방", LocationResult::Ok, "똠방"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(sx::checkGroupTitle(c.title, &out), c.result) << c.title;
    // A null here does not mean a refusal: the 40-byte title is accepted too, and its kept text is
    // simply not compared.
    if (c.kept) {
      EXPECT_EQ(out, c.kept);
    }
  }
}

// A virtual path is one digit, the index of a location, then optionally a backslash and a path
// below that folder. "1\sub\song.mp3" takes the second location, E:\Music\, and gives
// "E:\Music\sub\song.mp3".
TEST(Locations, VirtualPathsMapOnlyInsideALocation) {
  const std::string locations = "D:\\MP3\\;E:\\Music\\*.*;\\\\srv\\share\\";
  struct Case {
    std::string path;
    bool ok;
    const char* folder = nullptr;
    const char* filter = nullptr;
    const char* real = nullptr;
  };
  // Components made of dots and spaces alone are refused, as Windows drops trailing dots and
  // spaces and could resolve them to another folder; dots inside a name, as in "노래..mp3", are
  // fine. The length limit applies to the real path: "D:\MP3\" is 7 bytes, so 252 more give 259
  // and pass, while 253 give 260 and fail.
  const Case cases[] = {
      {"0", true, "D:\\MP3", "*.mp3", "D:\\MP3\\"},
      {"0\\", true, "D:\\MP3", "*.mp3", "D:\\MP3\\"},
      {"1\\sub\\song.mp3", true, "E:\\Music", "*.*", "E:\\Music\\sub\\song.mp3"},
      {"2\\a b.c", true, "\\\\srv\\share", "*.mp3", "\\\\srv\\share\\a b.c"},
      {"0\\똠\\노래..mp3", true, "D:\\MP3", "*.mp3", "D:\\MP3\\똠\\노래..mp3"},
      {"3", false}, {"9\\a", false},                  // beyond the group's locations
      {"", false}, {"a", false}, {"x\\a", false},     // no digit
      {"0x", false}, {"00\\a", false}, {"0/a", false},  // the character after the digit
      {"0\\..", false}, {"0\\.", false}, {"0\\...", false}, {"0\\ . ", false},
      {"0\\a\\..\\..\\x", false}, {"0\\a/../../x", false}, {"0\\../x", false},
      {"0\\\\a", false}, {"0\\/a", false},             // a leading separator
      {"0\\a\\\\b", false}, {"0\\a\\", false},         // an empty component
      {"0\\C:\\x", false}, {"0\\a:b", false},          // drives and streams
      {std::string("0\\a\nb"), false},
      {"0\\" + std::string(252, 'x'), true, "D:\\MP3", "*.mp3", nullptr},  // 259 bytes
      {"0\\" + std::string(253, 'x'), false},
  };
  for (const Case& c : cases) {
    sx::GroupLocation g;
    ASSERT_EQ(sx::locationFromText(locations, c.path, &g), c.ok) << c.path;
    // Refused rows leave folder and filter null, and comparing a std::string with a null pointer
    // is undefined.
    if (!c.ok) continue;
    EXPECT_EQ(g.folder, c.folder) << c.path;
    EXPECT_EQ(g.filter, c.filter) << c.path;
    if (c.real) {
      EXPECT_EQ(g.realPath, c.real) << c.path;
    }
  }
}

// Gives a test its own temporary folder and settings file, so that groups written by one test are
// not seen by the other.
class GroupSettings : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: the path needs the folder, the
  // settings need the path, and the settings are gone before the folder is.
  sx::testing::TempTree dir{"groups"};
  std::string path = dir / "s.INI";
  sx::Settings settings{path};
};

TEST_F(GroupSettings, CodecReadsAndWritesTheSection) {
  EXPECT_EQ(sx::currentGroupTitle(settings), "기본검색");  // fresh file
  EXPECT_TRUE(sx::readGroups(settings).empty());
  std::vector<sx::LocationGroup> groups = {{"기본검색", "", "D:\\MP3\\"},
                                           {"Rock", "락 음악|모음", "E:\\Rock\\*.*;F:\\"}};
  ASSERT_TRUE(sx::writeGroups(settings, groups));
  // The numbered keys hold the order of the groups and their descriptions, and the empty "2=" ends
  // the list; the locations follow under the titles. Only the first "|" separates, so the
  // description keeps its own.
  EXPECT_EQ(sx::testing::readBytes(path),
            "[FindGroup]\r\n0=기본검색\r\n1=Rock|락 음악|모음\r\n2=\r\n기본검색=D:\\MP3\\\r\nRock=E:\\Rock\\*.*;F:\\\r\n");
  std::vector<sx::LocationGroup> back = sx::readGroups(settings);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].title, "Rock");
  EXPECT_EQ(back[1].description, "락 음악|모음");
  EXPECT_EQ(back[1].locations, "E:\\Rock\\*.*;F:\\");
  EXPECT_EQ(sx::groupDescription(settings, "ROCK"), "락 음악|모음");
  EXPECT_EQ(sx::groupDescription(settings, "기본검색"), "");
  EXPECT_EQ(sx::currentGroupLocations(settings, "rock"), "E:\\Rock\\*.*;F:\\");
  // The main window's location field: the description first, else the folders.
  EXPECT_EQ(sx::groupFieldText(settings, "rock"), "락 음악|모음");
  EXPECT_EQ(sx::groupFieldText(settings, "기본검색"), "D:\\MP3\\");
  EXPECT_EQ(sx::groupFieldText(settings, "Jazz"), "");
  // A number or DefaulsGroup names a key of the list itself, never a group's locations.
  EXPECT_EQ(sx::currentGroupLocations(settings, "0"), "");
  ASSERT_TRUE(sx::setCurrentGroupTitle(settings, "Rock"));
  EXPECT_EQ(sx::currentGroupTitle(settings), "Rock");
  EXPECT_EQ(sx::currentGroupLocations(settings, "DefaulsGroup"), "");
  sx::GroupLocation g;
  // Index 1 picks "F:\" from Rock's two locations; a drive root already ends in a backslash, and
  // no second one is added.
  ASSERT_TRUE(sx::groupLocation(settings, "Rock", "1\\a.mp3", &g));
  EXPECT_EQ(g.realPath, "F:\\a.mp3");
  EXPECT_FALSE(sx::groupLocation(settings, "Jazz", "0", &g));
  // A title that cannot be a key is refused before anything is written.
  EXPECT_FALSE(sx::writeGroups(settings, {{"a=b", "", "D:\\"}}));
  EXPECT_EQ(sx::readGroups(settings).size(), 2u);
}

TEST_F(GroupSettings, ManagerRowsChecksAndSave) {
  ASSERT_TRUE(sx::writeGroups(settings, {{"기본검색", "", "D:\\MP3\\"}, {"Rock", "", "E:\\Rock\\"}, {"Old", "", "G:\\"}}));
  // The lower-case title still means the row "Rock", which is why renaming that row below also
  // moves the current title.
  ASSERT_TRUE(sx::setCurrentGroupTitle(settings, "rock"));
  sx::GroupListModel m;
  m.load(settings);
  ASSERT_EQ(m.rows().size(), 3u);
  EXPECT_EQ(m.proposedTitle(), "");
  EXPECT_FALSE(m.changed());
  const std::vector<Location> one = {{"H:\\Jazz\\", "*.mp3"}};
  LocationResult r;
  // Titles are trimmed and compared without case, so " ROCK " collides with "Rock". A refused edit
  // returns -1, gives its reason in r and leaves the model unchanged.
  EXPECT_EQ(m.add(" ROCK ", "", one, &r), -1);
  EXPECT_EQ(r, LocationResult::DuplicateTitle);
  EXPECT_EQ(m.add("Jazz", "", {}, &r), -1);
  EXPECT_EQ(r, LocationResult::NoFolders);
  EXPECT_EQ(m.replace(2, "rock", "", one, &r), -1);  // renamed onto another row's title
  EXPECT_EQ(r, LocationResult::DuplicateTitle);
  EXPECT_FALSE(m.changed());
  EXPECT_EQ(m.replace(1, "Rock", "same title", one, &r), 1);  // its own title is no duplicate
  // The default group keeps its title whatever the dialog hands back.
  EXPECT_TRUE(m.titleLocked(0));
  EXPECT_EQ(m.replace(0, "Other", "설명", {{"D:\\MP3\\", "*.*"}}, &r), 0);
  EXPECT_EQ(m.rows()[0].group.title, "기본검색");
  EXPECT_EQ(m.replace(1, "Hard Rock", "", one, &r), 1);  // renames the current group
  // The rows are now the default group, Hard Rock, Old and Jazz, so the new index is 3. Removing 2
  // twice takes Old and then Jazz, which leaves two rows to save.
  EXPECT_EQ(m.add("Jazz", "", one, &r), 3);
  EXPECT_EQ(m.remove(2), 2);  // "Old": the row now at its place is selected
  EXPECT_EQ(m.remove(2), 1);  // the last row: the one before it
  ASSERT_TRUE(m.save(settings));
  EXPECT_EQ(sx::currentGroupTitle(settings), "Hard Rock");
  std::vector<sx::LocationGroup> back = sx::readGroups(settings);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].locations, "D:\\MP3\\*.*");
  EXPECT_EQ(back[0].description, "설명");
  EXPECT_EQ(back[1].title, "Hard Rock");
  // Keys of removed or renamed groups stay unread.
  EXPECT_EQ(settings.value("FindGroup", "Old").value_or(""), "G:\\");
  // The end mark has moved from key 3 to key 2, so reading stops after two groups. The fallback
  // "x" tells a key with an empty value from a missing key.
  EXPECT_EQ(settings.value("FindGroup", "2").value_or("x"), "");

  // With no groups at all, the first one is offered the default title; a list that has rows
  // proposes nothing, as checked above.
  sx::GroupListModel empty;
  sx::Settings fresh(dir / "fresh.INI");
  empty.load(fresh);
  EXPECT_EQ(empty.proposedTitle(), "기본검색");
}

}  // namespace
