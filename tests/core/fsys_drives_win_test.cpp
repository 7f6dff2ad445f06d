#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/fsys.h"

namespace {

bool contains(const std::vector<std::string>& roots, const std::string& root) {
  return std::find(roots.begin(), roots.end(), root) != roots.end();
}

// The temporary folder's drive is a fixed disk: listed among the fixed drives, not among the
// removable and CD-ROM ones; every root is "X:\" of a drive of the kind asked for, in letter order.
TEST(DriveRoots, ListsTheDrivesOfTheKindsAsked) {
  const std::string temp = sx::systemTempFolder();
  ASSERT_GE(temp.size(), 3u);
  const std::string tempRoot = temp.substr(0, 3);
  ASSERT_EQ(GetDriveTypeA(tempRoot.c_str()), static_cast<UINT>(DRIVE_FIXED)) << tempRoot;

  const std::vector<std::string> fixed = sx::driveRoots({sx::DriveKind::Fixed});
  const std::vector<std::string> discs = sx::driveRoots({sx::DriveKind::Removable, sx::DriveKind::CdRom});
  EXPECT_TRUE(contains(fixed, tempRoot));
  EXPECT_FALSE(contains(discs, tempRoot));
  for (const auto& [roots, kinds] : {std::pair{fixed, std::vector<UINT>{DRIVE_FIXED}},
                                     std::pair{discs, std::vector<UINT>{DRIVE_REMOVABLE, DRIVE_CDROM}}}) {
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    for (const std::string& root : roots) {
      EXPECT_TRUE(root.size() == 3 && root[1] == ':' && root[2] == '\\') << root;
      const UINT type = GetDriveTypeA(root.c_str());
      EXPECT_NE(std::find(kinds.begin(), kinds.end(), type), kinds.end()) << root;
    }
  }
}

}  // namespace
