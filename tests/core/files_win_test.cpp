#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "core/wintext_win.h"
#include "tests/support/temp_tree.h"

namespace {

// Best fit would turn "Café" into "Cafe", another file's name; "?" names no file at all.
TEST(FilesWin, NamesCp949CannotHoldAreReachedByTheirShortNames) {
  struct Case {
    std::wstring_view longName, shortName;
    bool reachable;
    std::string name;
  };
  const Case cases[] = {
      {L"\uB178\uB798.mp3", L"", true, "노래.mp3"},
      {L"\uB178\uB798.mp3", L"D~1.MP3", true, "노래.mp3"},  // CP949 holds it: the long name
      {L"Caf\u00E9.mp3", L"CAF_~NDY.MP3", true, "CAF_~NDY.MP3"},
      {L"Caf\u00E9.mp3", L"", false, "Caf?.mp3"},
      {L"\U0001F600.mp3", L"__~~~DVH.MP3", true, "__~~~DVH.MP3"},
      {L"\U0001F600.mp3", L"", false, "??.mp3"},  // one "?" for each half of the pair
      {L"dots.", L"DOTS~ADF", true, "DOTS~ADF"},  // the path rules would drop the dot
      {L"blank ", L"", false, "blank "},
      {L"Caf\u00E9", L"CAF\u00C9~1", false, "Caf?"},  // a short name CP949 cannot hold either
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(sx::reachableName(c.longName, c.shortName, &out), c.reachable) << c.name;
    EXPECT_EQ(out, c.name);
  }
  EXPECT_EQ(sx::fromWide(L"Caf\u00E9"), "Caf?");  // never a look-alike
}

TEST(FilesWin, MakeFoldersFromADriveRootWithHangulNames) {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  ASSERT_GT(n, 3u);
  std::string base = sx::fromWide(std::wstring_view(temp, n));
  ASSERT_EQ(sx::folderRootLength(base), 3u) << base;  // "C:\..."

  std::string top = base + "sx_win_" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(sx::makeFolders(top + "\\똠\\폴더\\"));
  std::wstring wide = std::wstring(temp, n) + L"sx_win_" + std::to_wstring(GetCurrentProcessId()) + L"\\\uB620\\\uD3F4\uB354";
  DWORD attributes = GetFileAttributesW(wide.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(sx::pathKind(top + "\\똠\\폴더"), 2);

  char found[MAX_PATH];
  ASSERT_TRUE(sx::testing::writeBytes(top + "\\똠\\폴더\\노래.MP3", "x"));
  ASSERT_TRUE(sx::findInTree(top, "노래.mp3", found));
  EXPECT_EQ(std::string(found), top + "\\똠\\폴더\\노래.MP3");

  EXPECT_TRUE(sx::treeOperation(top, {}, sx::TreeKind::Delete));
  EXPECT_EQ(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(sx::pathKind(top), 0);
}

TEST(FilesWin, AttributeLettersOfRealFiles) {
  sx::testing::TempTree tree("attr");
  std::string file = tree / "f.txt";
  ASSERT_TRUE(sx::testing::writeBytes(file, "x"));
  EXPECT_NE(sx::attributeLetters(sx::fileAttributes(tree.path())).find('D'), std::string::npos);
  // Wine reports the archive bit on every file, so it is left out of the comparison.
  auto lettersWithoutArchive = [&] { return sx::attributeLetters(sx::fileAttributes(file) & ~sx::kAttrArchive); };
  struct Case {
    const char* set;
    const char* read;
  } cases[] = {{"HR", "HR"}, {"ARS", "RS"}, {"hs", "HS"}, {"N", "N"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sx::setFileAttributes(file, sx::parseAttributeLetters(c.set))) << c.set;
    EXPECT_EQ(lettersWithoutArchive(), c.read) << c.set;
  }
  // Read-only and hidden: delete still goes through.
  ASSERT_TRUE(sx::setFileAttributes(file, sx::kAttrReadOnly | sx::kAttrHidden));
  EXPECT_TRUE(sx::treeOperation(tree.path(), {}, sx::TreeKind::Delete));
  EXPECT_EQ(sx::pathKind(tree.path()), 0);
}

}  // namespace
