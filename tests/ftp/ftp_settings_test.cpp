#include "ftp/ftp_settings.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(FtpSettings, DefaultsLimitsAndTheDataPortRange) {
  sxtest::TempFolder folder("ftp_settings");
  sx::Settings settings(folder.file("Sonarix.INI"));
  const sx::FtpSettings defaults = sx::loadFtpSettings(settings);
  EXPECT_EQ(defaults.controlPort, 21);
  EXPECT_EQ(defaults.dataPortStart, 720);
  EXPECT_EQ(defaults.maxConnections, 10);
  EXPECT_EQ(defaults.idleTimeoutMs, 600000);
  EXPECT_EQ(defaults.dataPortEnd(), 729);

  // Stored values outside the limits are taken as the nearer limit.
  settings.writeInts("Config", "FtpCtrlPortNo", 1);
  settings.writeInts("Config", "FtpStartDataPortNo", 40000);
  settings.writeInts("Config", "MaxFtpConnQty", -3);
  settings.writeInts("Config", "FtpConnTimeoutStr", 5);
  const sx::FtpSettings limited = sx::loadFtpSettings(settings);
  EXPECT_EQ(limited.controlPort, 2);
  EXPECT_EQ(limited.dataPortStart, 32767);
  EXPECT_EQ(limited.maxConnections, 0);
  EXPECT_EQ(limited.idleTimeoutMs, 1000);
}

}  // namespace
