/*
 * Holds a list file open through the Win32 API to check that replacing it fails as a sharing
 * violation, succeeds by retrying once the handle closes, and that missing files are not classed
 * the same way.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "catalog/list_builder.h"
#include "core/fsys.h"
#include "core/wintext_win.h"
#include "tests/support/temp_tree.h"

namespace {

// A search holding the list open without sharing deletion: the replacement waits until it lets go.
TEST(FileRetryWin, WaitsForAReaderToLetGo) {
  sx::testing::TempTree dir("retry");
  const std::string list = dir / "A.LST", next = dir / "A.TMP";
  ASSERT_TRUE(sx::testing::writeBytes(list, "old"));
  ASSERT_TRUE(sx::testing::writeBytes(next, "new"));
  HANDLE reader = CreateFileW(sx::toWide(list).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  sx::FileRetry& retry = sx::systemFileRetry();
  // Tried before the thread starts, so the handle is certainly still open and the failure does not
  // depend on timing.
  const sx::FsResult replaced = sx::replaceFile(next, list);
  EXPECT_FALSE(replaced);
  EXPECT_TRUE(retry.sharingViolation(list, replaced.error()));
  const sx::FsResult removed = sx::removeFile(list);
  EXPECT_FALSE(removed);
  EXPECT_TRUE(retry.sharingViolation(list, removed.error()));

  std::thread letGo([&] {
    // The retry's pauses together must outlast this delay, or it gives up with Failed.
    Sleep(80);
    CloseHandle(reader);
  });
  sx::RetryResult r = sx::retryOnSharing([&] { return sx::replaceFile(next, list); }, list, retry, nullptr);
  // Joined before the checks, since destroying a joinable std::thread terminates the process.
  letGo.join();
  EXPECT_EQ(r, sx::RetryResult::Done);
  EXPECT_EQ(sx::testing::readBytes(list), "new");

  // Other failures are not waited for.
  const sx::FsResult missing = sx::removeFile(dir / "missing.LST");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(retry.sharingViolation(dir / "missing.LST", missing.error()));
  // The list exists and its reader is closed, so only the missing source can cause this failure.
  const sx::FsResult noSource = sx::replaceFile(dir / "missing.TMP", list);
  EXPECT_FALSE(noSource);
  EXPECT_FALSE(retry.sharingViolation(list, noSource.error()));
}

}  // namespace
