#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "core/wintext_win.h"
#include "tests/support/temp_tree.h"

namespace {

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
