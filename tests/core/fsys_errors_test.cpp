/*
 * Drives the file layer's open, list, create, delete, move, replace, copy and attribute calls into
 * failing and compares the error code in each FsResult with a named constant. The failing calls
 * are rows of one table over a single temporary tree, so the checks after the loop can show that
 * the refused calls left its files alone. A Windows-only test adds the refusal to delete a
 * read-only file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/fsys.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::FsResult;
using sx::testing::TempTree;

// The File is gone when this returns, so the reason for a failure has to travel in the result
// itself.
FsResult openRead(const std::string& path) {
  sx::File file;
  return file.open(path, sx::File::Mode::Read);
}

FsResult openWrite(const std::string& path) {
  sx::File file;
  return file.open(path, sx::File::Mode::Write);
}

FsResult list(const std::string& path) {
  return sx::listFolder(path, [](const sx::FolderEntry&) { return true; });
}

// A failure carries the system's own code for its reason, the same on the host build as on
// Windows, so that a reply can name the reason long after the call.
TEST(FileLayerErrors, FailuresCarryTheSystemCode) {
  TempTree dir("errors");
  ASSERT_TRUE(sx::testing::writeBytes(dir / "file.txt", "x"));
  ASSERT_TRUE(sx::createFolder(dir / "full"));
  ASSERT_TRUE(sx::testing::writeBytes(dir / "full\\inside.txt", "x"));
  // The last three do not exist, each in its own way: missing lacks just the last name, inMissing
  // lacks the folder above it, and underFile has a file where a folder should be.
  const std::string file = dir / "file.txt", full = dir / "full", missing = dir / "missing.txt",
                    inMissing = dir / "nowhere\\x.txt", underFile = dir / "file.txt\\x.txt";
  struct Case {
    const char* what;
    // Held as a function so that the call runs in the loop, next to its checks, and not while the
    // table is built.
    std::function<FsResult()> op;
    unsigned long error;
  };
  // An absent last name gives kErrorFileNotFound and an absent parent kErrorPathNotFound, but for
  // a listing the absent folder itself is the path. Rows share the tree, so a row that succeeded
  // would change what later rows meet.
  const Case cases[] = {
      {"open a missing file", [&] { return openRead(missing); }, sx::kErrorFileNotFound},
      {"open in a missing folder", [&] { return openRead(inMissing); }, sx::kErrorPathNotFound},
      {"create in a missing folder", [&] { return openWrite(inMissing); }, sx::kErrorPathNotFound},
      {"open below a file", [&] { return openRead(underFile); }, sx::kErrorPathNotFound},
      {"open a folder as a file", [&] { return openRead(full); }, sx::kErrorAccessDenied},
      {"delete a missing file", [&] { return sx::removeFile(missing); }, sx::kErrorFileNotFound},
      {"delete in a missing folder", [&] { return sx::removeFile(inMissing); }, sx::kErrorPathNotFound},
      {"delete a folder as a file", [&] { return sx::removeFile(full); }, sx::kErrorAccessDenied},
      {"remove a folder that is not empty", [&] { return sx::removeFolder(full); }, sx::kErrorDirNotEmpty},
      {"remove a missing folder", [&] { return sx::removeFolder(dir / "nowhere"); }, sx::kErrorFileNotFound},
      {"remove a file as a folder", [&] { return sx::removeFolder(file); }, sx::kErrorDirectory},
      {"create an existing folder", [&] { return sx::createFolder(full); }, sx::kErrorAlreadyExists},
      {"create in a missing folder", [&] { return sx::createFolder(dir / "nowhere\\new"); }, sx::kErrorPathNotFound},
      {"create below a file", [&] { return sx::createFolder(underFile); }, sx::kErrorPathNotFound},
      {"list a missing folder", [&] { return list(dir / "nowhere"); }, sx::kErrorPathNotFound},
      {"move a missing file", [&] { return sx::moveFile(missing, dir / "to.txt"); }, sx::kErrorFileNotFound},
      {"move onto an existing file", [&] { return sx::moveFile(full + "\\inside.txt", file); }, sx::kErrorAlreadyExists},
      {"replace from a missing file", [&] { return sx::replaceFile(missing, file); }, sx::kErrorFileNotFound},
      {"copy into a missing folder", [&] { return sx::copyFile(file, inMissing); }, sx::kErrorPathNotFound},
      {"set attributes of a missing file", [&] { return sx::setFileAttributes(missing, sx::kAttrNormal); },
       sx::kErrorFileNotFound},
  };
  for (const Case& c : cases) {
    const FsResult r = c.op();
    EXPECT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what;
  }
  // Nothing was changed by the failures, and a success carries no code.
  EXPECT_EQ(sx::testing::readBytes(file), "x");
  EXPECT_EQ(sx::testing::readBytes(full + "\\inside.txt"), "x");
  const FsResult removed = sx::removeFile(full + "\\inside.txt");
  EXPECT_TRUE(removed);
  EXPECT_EQ(removed.error(), 0u);
  // Refused with kErrorDirNotEmpty in the table, and accepted now that inside.txt is gone.
  EXPECT_TRUE(sx::removeFolder(full));
}

#ifdef _WIN32
// A read-only file refuses deletion until the attribute is cleared (the host build's owner may
// delete it anyway, so only Windows has this refusal).
TEST(FileLayerErrors, ReadOnlyFileRefusesDeletion) {
  TempTree dir("readonly");
  const std::string file = dir / "locked.txt";
  ASSERT_TRUE(sx::testing::writeBytes(file, "x"));
  ASSERT_TRUE(sx::setFileAttributes(file, sx::kAttrReadOnly));
  const FsResult refused = sx::removeFile(file);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), sx::kErrorAccessDenied);
  // Nothing but the attribute changes between the two deletions, so it alone caused the refusal.
  ASSERT_TRUE(sx::setFileAttributes(file, sx::kAttrNormal));
  EXPECT_TRUE(sx::removeFile(file));
}
#endif

}  // namespace
