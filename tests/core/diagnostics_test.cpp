#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fsys.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Diagnostics, TraceLineStepsDownAndWrapsAtScreenHeight) {
  struct Case {
    int y, height, next;
  } cases[] = {
      {0, 768, 16}, {736, 768, 752}, {752, 768, 0},  // the line that would start at the height wraps
      {760, 768, 0}, {0, 16, 0}, {0, 0, 0},          // a screen too small for two lines stays at 0
  };
  for (const Case& c : cases) EXPECT_EQ(sx::traceLineAfter(c.y, c.height), c.next) << c.y << " of " << c.height;
}

TEST(Diagnostics, NextLineTraceUsesAndAdvancesTheSharedPosition) {
  int first = sx::screenTrace(4, sx::kNextTraceLine, "trace %d", 1);
  int second = sx::screenTrace(4, sx::kNextTraceLine, "trace %d", 2);
  EXPECT_EQ(second, sx::traceLineAfter(first, sx::traceScreenHeight()));
  // An explicit line leaves the shared position alone.
  EXPECT_EQ(sx::screenTrace(0, 300, "fixed"), 300);
  EXPECT_EQ(sx::screenTrace(4, sx::kNextTraceLine, "trace %d", 3), sx::traceLineAfter(second, sx::traceScreenHeight()));
}

TEST(Diagnostics, DebugLogAppendsFormattedLines) {
  std::string path = sx::systemTempFolder() + "sx_debuglog_" + std::to_string(sx::processId()) + ".txt";
  sx::removeFile(path);
  std::string saved = sx::debugLogPath();
  EXPECT_EQ(saved, "C:\\DEBUG.TXT");
  sx::setDebugLogPath(path);

  EXPECT_TRUE(sx::debugLog("count=%d name=%s", 42, "곡 이름"));
  EXPECT_TRUE(sx::debugLog("size %,u\n", 1234567u));  // a line end of its own is kept, not doubled
  std::string payload = "100% %s %d";                  // outside text goes in as an argument
  EXPECT_TRUE(sx::debugLog("%s", payload));
  EXPECT_EQ(sxtest::readAll(path), "count=42 name=곡 이름\r\nsize 1,234,567\n100% %s %d\r\n");

  // Cut at the formatting limit, on a character boundary.
  sx::removeFile(path);
  std::string longText(1022, 'x');
  longText += "가나";
  EXPECT_TRUE(sx::debugLog("%s", longText));
  EXPECT_EQ(sxtest::readAll(path), std::string(1022, 'x') + "\r\n");

  sx::setDebugLogPath(sx::systemTempFolder() + "no such folder\\x\\log.txt");
  EXPECT_FALSE(sx::debugLog("lost"));

  sx::setDebugLogPath(saved);
  sx::removeFile(path);
}

}  // namespace
