/*
 * Checks the rules for finding a program: reading a stored path or uninstall command, guessing the
 * usual folders, and searching a folder tree. The text rules run on tables of inputs, with a set
 * of names instead of a disk where existence matters. The search tests build a real temporary tree
 * and pass isOwnedFolder as the filter, so the ownership rule and the search are tested together.
 * The remaining tests fix the wording shown to the user and the way a time is added to the mini
 * browser address.
 */
#include "cast/program_locate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/data_folders.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::testing::TempTree;
using sx::testing::writeBytes;

TEST(StoredProgram, FirstTokenQuotedOrNot) {
  const std::set<std::string> existing = {"C:\\Program Files\\Winamp\\winamp.exe", "C:\\음악 도구\\play.exe"};
  // The lookup compares exact text, so a case must spell its path as it stands in the set.
  auto exists = [&](std::string_view p) { return existing.count(std::string(p)) > 0; };
  // Quotes settle where the path ends. Without them a blank is ambiguous, and the existence check
  // lets "C:\Program Files\Winamp\winamp.exe /NEW" keep its first blank and lose the argument.
  // Leading blanks are dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\Winamp\\winamp.exe", "C:\\Program Files\\Winamp\\winamp.exe"},
      {"\"C:\\Program Files\\Winamp\\winamp.exe\" /ADD x.mp3", "C:\\Program Files\\Winamp\\winamp.exe"},
      {"C:\\Program Files\\Winamp\\winamp.exe /NEW", "C:\\Program Files\\Winamp\\winamp.exe"},
      {"  C:\\음악 도구\\play.exe", "C:\\음악 도구\\play.exe"},
      {"C:\\Tools\\missing.exe -x", "C:\\Tools\\missing.exe"},
      {"C:\\No Such\\a.exe", "C:\\No"},  // a missing path keeps its first token; the search takes over
      {"", ""},
  };
  for (const auto& [stored, program] : cases) EXPECT_EQ(sx::storedProgramPath(stored, exists), program) << stored;
}

TEST(LocateWinamp, UninstallCommandAndUsualPlaces) {
  // The player is expected in the uninstaller's folder, whatever the uninstaller is called.
  // Arguments are ignored, even one that names another folder, and a bare "uninst.exe" has no
  // folder to take, so the result is empty.
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\Program Files\\Winamp\\UninstWA.exe\"", "C:\\Program Files\\Winamp\\WINAMP.EXE"},
      {"\"C:\\Program Files\\Winamp\\UninstWA.exe\" /D=C:\\Other\\Place", "C:\\Program Files\\Winamp\\WINAMP.EXE"},
      {"C:\\Program Files\\Winamp\\UninstWA.exe", "C:\\Program Files\\Winamp\\WINAMP.EXE"},
      {"D:\\음악\\윈엠프\\uninst.exe", "D:\\음악\\윈엠프\\WINAMP.EXE"},
      {"uninst.exe", ""},
      {"", ""},
  };
  for (const auto& [command, path] : cases) EXPECT_EQ(sx::winampFromUninstall(command), path) << command;

  // Only the drive letter of the Windows folder is used. An empty or network path has none and
  // gives no candidates.
  EXPECT_EQ(sx::defaultWinampPaths("D:\\WINDOWS"),
            (std::vector<std::string>{"D:\\Program Files (x86)\\Winamp\\WINAMP.EXE",
                                      "D:\\Program Files\\Winamp\\WINAMP.EXE"}));
  EXPECT_TRUE(sx::defaultWinampPaths("").empty());
  EXPECT_TRUE(sx::defaultWinampPaths("\\\\server\\windows").empty());
}

TEST(OwnFolders, WholeFolderNamesCaseIgnored) {
  // The entries come with and without a closing backslash, and both forms must match. The match
  // ends at a folder boundary, so "Down" owns "Down\앨범\CD1" but not "Downloads", and never its own
  // parent.
  const std::vector<std::string> owned = {"C:\\Sonarix\\Down\\", "", "D:\\Share"};
  const std::pair<const char*, bool> cases[] = {
      {"C:\\Sonarix\\Down", true},          {"c:\\sonarix\\down\\", true},
      {"C:\\Sonarix\\Down\\앨범\\CD1", true}, {"D:\\Share\\upload", true},
      {"C:\\Sonarix\\Downloads", false},    {"C:\\Sonarix", false},
      {"C:\\", false},                      {"E:\\Share", false},
  };
  // The empty entry (an unset setting) must not own every folder.
  for (const auto& [folder, expected] : cases) EXPECT_EQ(sx::isOwnedFolder(folder, owned), expected) << folder;
}

TEST(OwnFolders, TemporaryAndConfiguredFolders) {
  TempTree tree("ownfolders");
  sx::Settings settings(tree / "sonarix.ini");
  // No settings file exists yet, so only the two temporary folders are listed.
  EXPECT_EQ(sx::ownFolders(settings), (std::vector<std::string>{sx::temporaryFolder(), sx::systemTempFolder()}));
  ASSERT_TRUE(writeBytes(tree / "sonarix.ini",
                         "[Config]\r\nDefDownloadPath=D:\\받은파일\\\r\nWebPlayFolder=\r\nWebHostingFolder=E:\\web\\\r\n"));
  // The same Settings object must see the file written after its first use. The empty
  // WebPlayFolder adds no entry, and the other two keep their closing backslash.
  EXPECT_EQ(sx::ownFolders(settings), (std::vector<std::string>{sx::temporaryFolder(), sx::systemTempFolder(),
                                                                "D:\\받은파일\\", "E:\\web\\"}));
}

class ProgramSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents stand before their children, so every folder is created inside one that exists.
    for (const char* folder : {"a", "a\\deep", "a\\deep\\er", "b", "받은파일", "받은파일\\x"})
      ASSERT_TRUE(sx::createFolder(tree / folder)) << folder;
  }
  // The content is irrelevant here, because the search goes by name and nothing is started.
  void put(const char* relative) { ASSERT_TRUE(writeBytes(tree / relative, "MZ")); }
  std::string find(const std::vector<std::string>& owned, const char* name = "WINAMP.EXE") {
    return sx::findProgramBelow(tree.path(), name, [&](std::string_view f) { return sx::isOwnedFolder(f, owned); });
  }
  TempTree tree{"progsearch"};
};

TEST_F(ProgramSearch, FilesOfAFolderComeBeforeItsSubFolders) {
  put("a\\deep\\er\\winamp.exe");
  EXPECT_EQ(find({}), tree / "a\\deep\\er\\winamp.exe");  // case ignored
  put("b\\Winamp.exe");
  put("a\\deep\\WINAMP.EXE");
  const std::string found = find({});
  // Either hit is right, since the order among sibling folders is left open. The copy in "er"
  // would be wrong in any order, because the files of "a\deep" come before its sub-folders.
  EXPECT_TRUE(found == tree / "a\\deep\\WINAMP.EXE" || found == tree / "b\\Winamp.exe") << found;
  put("WINAMP.EXE");
  EXPECT_EQ(find({}), tree / "WINAMP.EXE");
}

TEST_F(ProgramSearch, OwnFoldersAreNotEntered) {
  put("받은파일\\x\\WINAMP.EXE");
  // The file lies one level below the owned folder, so this shows that the whole branch is
  // skipped.
  EXPECT_EQ(find({tree / "받은파일"}), "");
  EXPECT_EQ(find({}), tree / "받은파일\\x\\WINAMP.EXE");
  put("b\\WINAMP.EXE");
  EXPECT_EQ(find({tree / "받은파일\\"}), tree / "b\\WINAMP.EXE");
  // An owned root gives nothing, although b\WINAMP.EXE is there to be found.
  EXPECT_EQ(find({tree.path()}), "");          // the root itself
  EXPECT_EQ(find({}, "NOTHERE.EXE"), "");
  EXPECT_EQ(find({}, ""), "");
}

TEST(ProgramTexts, SearchStatusAndQuestions) {
  EXPECT_EQ(sx::driveSearchText('C', "WINAMP.EXE"), "드라이브 C:에서 'WINAMP.EXE'를 찾습니다");
  EXPECT_EQ(sx::notOnAnyDiskText("WINAMP.EXE"), "'WINAMP.EXE'은 모든 하드디스크 어디에도 없습니다");
  const std::string question = sx::confirmFoundText("WINAMP.EXE", "D:\\게임\\WINAMP.EXE");
  EXPECT_NE(question.find("D:\\게임\\WINAMP.EXE"), std::string::npos) << question;
  EXPECT_NE(question.find("실행할까요?"), std::string::npos) << question;
  // A "%" in a path is text, not a format.
  EXPECT_EQ(sx::notOnAnyDiskText("%s%n.EXE"), "'%s%n.EXE'은 모든 하드디스크 어디에도 없습니다");
}

TEST(MiniBrowser, TimeJoinsWithAmpersandOrQuestionMark) {
  // Single digits are padded to two places, so 7 March, 9:05:01 becomes 0307 and 090501. The last
  // field does not appear in the text.
  const sx::CalendarTime t{2004, 3, 7, 9, 5, 1, 0};
  // An address that already has a "?" gets "&". The %%title%% mark passes through unchanged, and
  // an empty address stays empty instead of becoming a bare time.
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1/songtext.asp?Title=%%title%%", "http://127.0.0.1/songtext.asp?Title=%%title%%&Time=20040307090501"},
      {"http://127.0.0.1/songtext.asp", "http://127.0.0.1/songtext.asp?Time=20040307090501"},
      {"", ""},
  };
  for (const auto& [url, address] : cases) EXPECT_EQ(sx::miniBrowserAddress(url, t), address) << url;
}

}  // namespace
