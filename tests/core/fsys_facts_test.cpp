#include <gtest/gtest.h>

#include <string>

#include "core/fsys.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::testing::TempTree;

// 2026-12-21 05:00:00 UTC as a file time, with a fraction of a second the stamp keeps.
constexpr uint64_t kStamp = 134423028000000000ull + 1234567;

TEST(FileFacts, EntryOfAFileAndItsStamp) {
  TempTree dir("facts");
  const std::string file = dir / "곡.mp3";
  ASSERT_TRUE(sx::testing::writeBytes(file, std::string(1234, 'z')));
  ASSERT_TRUE(sx::setFileTimes(file, kStamp));

  const std::optional<sx::FileEntryFacts> facts = sx::fileEntryFacts(file);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->size, 1234u);
  EXPECT_EQ(facts->writeTime, kStamp);
  EXPECT_EQ(facts->attributes & (sx::kAttrFolder | sx::kAttrReadOnly), 0u);

  ASSERT_TRUE(sx::setFileAttributes(file, sx::kAttrReadOnly));
  ASSERT_TRUE(sx::fileEntryFacts(file));
  EXPECT_TRUE(sx::fileEntryFacts(file)->attributes & sx::kAttrReadOnly);
  ASSERT_TRUE(sx::setFileAttributes(file, sx::kAttrNormal));

  // A folder and a missing name have no facts, and a missing file takes no stamp.
  EXPECT_FALSE(sx::fileEntryFacts(dir.path()));
  EXPECT_FALSE(sx::fileEntryFacts(dir / "없는.mp3"));
  EXPECT_FALSE(sx::setFileTimes(dir / "없는.mp3", kStamp));
}

}  // namespace
