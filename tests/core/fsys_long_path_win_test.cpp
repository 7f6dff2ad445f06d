#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/fsys.h"
#include "core/wintext_win.h"
#include "tests/support/temp_tree.h"
#include "tests/support/short_name_win.h"

namespace {

using sxtest::shortNameOf;

TEST(FsysLongPath, AliasesAreSpelledByTheirLongNamesAndNothingElseChanges) {
  sx::testing::TempTree tree("longpath");
  const std::string folder = tree / "Private Folder";
  ASSERT_TRUE(sx::createFolder(folder));
  ASSERT_TRUE(sx::testing::writeBytes(folder + "\\Long Song Name.mp3", "x"));
  const std::string alias = shortNameOf(folder);
  if (alias.empty() || alias == "Private Folder") GTEST_SKIP() << "the volume makes no short names";
  const std::string song = shortNameOf(folder + "\\Long Song Name.mp3");

  EXPECT_EQ(sx::longPathForm(tree / alias), folder);
  EXPECT_EQ(sx::longPathForm(tree / (alias + "\\" + song)), folder + "\\Long Song Name.mp3");
  // A file that is not there keeps its name; the folders above it are still spelled out.
  EXPECT_EQ(sx::longPathForm(tree / (alias + "\\missing.mp3")), folder + "\\missing.mp3");
  EXPECT_EQ(sx::longPathForm(tree / (alias + "\\MISSING~1\\a.mp3")), folder + "\\MISSING~1\\a.mp3");
  // The case the request gave stays, and a path without aliases comes back as it was.
  EXPECT_EQ(sx::longPathForm(tree / "PRIVATE FOLDER"), tree / "PRIVATE FOLDER");
  EXPECT_EQ(sx::longPathForm(tree / "nowhere\\x"), tree / "nowhere\\x");
}

}  // namespace
