#include "ftp/ftp_settings.h"
#include "ftp/ftp_settings_form.h"

#include <gtest/gtest.h>

#include "core/diagnostics.h"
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

  // Other stored numbers outside the limits are taken as the nearer limit.
  settings.writeInts("Config", "FtpCtrlPortNo", 1);
  settings.writeInts("Config", "FtpStartDataPortNo", 40000);
  settings.writeInts("Config", "MaxFtpConnQty", -3);
  settings.writeInts("Config", "FtpConnTimeoutStr", 5);
  const sx::FtpSettings limited = sx::loadFtpSettings(settings);
  EXPECT_EQ(limited.controlPort, 1);
  EXPECT_EQ(limited.dataPortStart, 40000);
  EXPECT_EQ(limited.maxConnections, 0);
  EXPECT_EQ(limited.idleTimeoutMs, 1000);
}

// Any TCP port serves; a stored port out of range is no nearer port: the default, and a line in
// the debug log that names the key.
TEST(FtpSettings, PortsAreOneTo65535AndOthersFallBackToTheDefault) {
  sxtest::TempFolder folder("ftp_settings_ports");
  sx::Settings settings(folder.file("Sonarix.INI"));
  const std::string saved = sx::debugLogPath();
  sx::setDebugLogPath(folder.file("debug.txt"));
  const struct {
    int control, data;
    int wantControl, wantData;
  } cases[] = {
      {65535, 32768, 65535, 32768}, {1, 65534, 1, 65534}, {65536, 0, 21, 720}, {-5, 70000, 21, 720},
  };
  for (const auto& c : cases) {
    settings.writeInts("Config", "FtpCtrlPortNo", c.control);
    settings.writeInts("Config", "FtpStartDataPortNo", c.data);
    const sx::FtpSettings loaded = sx::loadFtpSettings(settings);
    EXPECT_EQ(loaded.controlPort, c.wantControl) << c.control;
    EXPECT_EQ(loaded.dataPortStart, c.wantData) << c.data;
  }
  const std::string log = sxtest::readAll(folder.file("debug.txt"));
  sx::setDebugLogPath(saved);
  EXPECT_NE(log.find("FtpCtrlPortNo=65536"), std::string::npos) << log;
  EXPECT_NE(log.find("FtpStartDataPortNo=70000"), std::string::npos) << log;
  EXPECT_EQ(log.find("=65535"), std::string::npos) << log;
}

}  // namespace

namespace {

using sx::FtpField;

TEST(FtpSettingsForm, TypedFieldsAreNumbersWithinTheirLimits) {
  const struct {
    FtpField field;
    const char* text;
    // -1 can stand for a refusal because the lowest accepted value of any field here is 0.
    int value;  // -1: refused
  } cases[] = {
      {FtpField::ControlPort, "21", 21},          {FtpField::ControlPort, " 2121 ", 2121},
      {FtpField::ControlPort, "1", -1},           {FtpField::ControlPort, "32768", -1},
      {FtpField::DataPortStart, "1", 1},          {FtpField::DataPortStart, "0", -1},
      {FtpField::TimeoutMinutes, "1440", 1440},   {FtpField::TimeoutMinutes, "1441", -1},
      {FtpField::TimeoutMinutes, "0", -1},        {FtpField::MaxConnections, "0", 0},
      {FtpField::MaxConnections, "1001", -1},     {FtpField::MaxConnections, "", -1},
      {FtpField::MaxConnections, "1a", -1},       {FtpField::MaxConnections, "-5", -1},
      {FtpField::ControlPort, "99999999999", -1},
  };
  for (const auto& c : cases) {
    std::string message;
    const std::optional<int> value = sx::readFtpField(c.field, c.text, &message);
    EXPECT_EQ(value.value_or(-1), c.value) << c.text;
    // A message must be set exactly when the value is refused.
    EXPECT_EQ(message.empty(), c.value >= 0) << c.text;
  }
  std::string message;
  sx::readFtpField(FtpField::TimeoutMinutes, "0", &message);
  EXPECT_EQ(message, "연결타임아웃: 1부터 1440까지의 숫자를 입력하세요");
}

// The fields from the stored values (the time-out in whole minutes, at least one), the rule
// between the ports, and OK's four keys with the time-out back in milliseconds.
TEST(FtpSettingsForm, FromAndToTheSettings) {
  sx::FtpSettings stored;
  // 4000 ms is far below a minute and is raised to 1; 150000 ms is 2.5 minutes and becomes 3, not
  // 2.
  stored.idleTimeoutMs = 4000;
  EXPECT_EQ(sx::ftpSettingsForm(stored).timeoutMinutes, 1);
  stored.idleTimeoutMs = 150000;
  EXPECT_EQ(sx::ftpSettingsForm(stored).timeoutMinutes, 3);
  EXPECT_EQ(sx::ftpDataPortAfterControl(2121), 2122);
  // At the highest port there is no next one, so the result stays at 32767.
  EXPECT_EQ(sx::ftpDataPortAfterControl(32767), 32767);
  EXPECT_EQ(sx::ftpDataPortEndText(720, 10), "729");
  // With no connections the end falls one below the start, 720 + 0 - 1 = 719, and is shown as it
  // is.
  EXPECT_EQ(sx::ftpDataPortEndText(720, 0), "719");

  sxtest::TempFolder folder("ftp_settings_form");
  sx::Settings settings(folder.file("Sonarix.INI"));
  // The order is control port, first data port, minutes, connections. The data port 3000 is stored
  // as given, not moved to 2122, and 30 minutes become 30 * 60000 = 1800000 ms.
  ASSERT_TRUE(sx::storeFtpSettingsForm(settings, {2121, 3000, 30, 7}));
  const sx::FtpSettings loaded = sx::loadFtpSettings(settings);
  EXPECT_EQ(loaded.controlPort, 2121);
  EXPECT_EQ(loaded.dataPortStart, 3000);
  EXPECT_EQ(loaded.maxConnections, 7);
  EXPECT_EQ(loaded.idleTimeoutMs, 1800000);
  EXPECT_EQ(settings.readInt("Config", "FtpConnTimeoutStr", 0), 1800000);
}

}  // namespace
