#include "serving/server_log.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

TEST(ServerLog, LinesAndTheirFields) {
  const sx::CalendarTime at{2026, 12, 21, 5, 6, 7, 1};
  EXPECT_EQ(sx::serverLogLine({at, "kim", "", "127.0.0.1", false, "C:\\MP3\\a.mp3"}),
            "2026-12-21 05:06:07 kim (127.0.0.1) [U]C:\\MP3\\a.mp3\r\n");
  // A non-empty third field goes in brackets after the name, and the flag turns [U] into [P].
  EXPECT_EQ(sx::serverLogLine({at, "lee", "kim", "127.0.0.2", true, "C:\\가요\\b.mp3"}),
            "2026-12-21 05:06:07 lee[kim] (127.0.0.2) [P]C:\\가요\\b.mp3\r\n");
  // A path with line breaks cannot add a line of its own.
  EXPECT_EQ(sx::serverLogLine({at, "kim\r\n", "", "1.2.3.4", false, "a\r\n2026-01-01 00:00:00 root (x) [U]b"}),
            "2026-12-21 05:06:07 kim   (1.2.3.4) [U]a  2026-01-01 00:00:00 root (x) [U]b\r\n");
}

TEST(ServerLog, AppendsUnderItsLockOnlyWhileOpen) {
  sxtest::TempFolder folder("serverlog");
  const std::string path = folder.file("Sonarix.LOG");
  const sx::CalendarTime at{2026, 1, 2, 3, 4, 5, 0};
  sx::appendServerLog({at, "kim", "", "127.0.0.1", false, "x"});
  EXPECT_EQ(sxtest::readAll(path), "") << "no log before the main window opens it";
  sx::openServerLog(path);
  ASSERT_NE(sx::serverLog(), nullptr);
  EXPECT_EQ(sx::serverLog()->path(), path);
  sx::appendServerLog({at, "kim", "", "127.0.0.1", false, "x"});
  sx::writeServiceLog("lee", "127.0.0.3", "C:\\f.mp3");
  sx::closeServerLog();
  sx::appendServerLog({at, "kim", "", "127.0.0.1", false, "after"});
  const std::string text = sxtest::readAll(path);
  EXPECT_EQ(text.rfind("2026-01-02 03:04:05 kim (127.0.0.1) [U]x\r\n", 0), 0u) << text;
  EXPECT_NE(text.find(" lee[FTP] (127.0.0.3) [U]C:\\f.mp3\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after"), std::string::npos) << text;
}

// The log is named like the executable: only the file name's extension goes.
TEST(ServerLog, PathFollowsTheExecutable) {
  const struct {
    const char* executable;
    const char* log;
  } cases[] = {
      {"C:\\SX\\Sonarix.exe", "C:\\SX\\Sonarix.LOG"},
      {"C:\\SX\\sonarix.tool.EXE", "C:\\SX\\sonarix.tool.LOG"},
      {"C:\\v1.2\\sonarix", "C:\\v1.2\\sonarix.LOG"},
      {"/tmp/v1.2/sonarix", "/tmp/v1.2/sonarix.LOG"},
      {"sonarix", "sonarix.LOG"},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::serverLogPathFor(c.executable), c.log) << c.executable;
}

}  // namespace
