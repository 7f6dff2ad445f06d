#include "ftp/ftp_settings.h"

#include "core/diagnostics.h"

namespace sx {

namespace {

using Row = SettingRow<FtpSettings>;
constexpr int kHighestPort = 65535;
// The ports take any TCP port; the time-out (milliseconds) may be set below the dialog's one
// minute in the file, down to a second.
const Row kRows[] = {
    {"FtpCtrlPortNo", Row::Number{&FtpSettings::controlPort, 21, 1, kHighestPort}},
    {"FtpStartDataPortNo", Row::Number{&FtpSettings::dataPortStart, 720, 1, kHighestPort}},
    {"MaxFtpConnQty", Row::Number{&FtpSettings::maxConnections, 10, 0, 1000}},
    {"FtpConnTimeoutStr", Row::Number{&FtpSettings::idleTimeoutMs, 600000, 1000, 1440 * 60000}},
    {"FtpLoginTimeoutMs", Row::Number{&FtpSettings::loginTimeoutMs, 30000, 1000, 600000}},
    {"FtpLoginsPerAddress", Row::Number{&FtpSettings::loginsPerAddress, 3, 1, 1000}},
};
constexpr int kPortRows = 2;

}  // namespace

std::span<const SettingRow<FtpSettings>> ftpSettingsTable() { return kRows; }

FtpSettings loadFtpSettings(Settings& settings) {
  FtpSettings loaded = loadSettingsTable<FtpSettings>(settings, "Config", kRows);
  // A port out of range is no nearer port: the default serves, and the log says why.
  for (int i = 0; i < kPortRows; ++i) {
    const Row::Number& port = std::get<Row::Number>(kRows[i].value);
    const int stored = settings.readInt("Config", kRows[i].key, port.fallback);
    if (stored >= port.low && stored <= port.high) continue;
    debugLog("FTP setting %s=%d is not a port from 1 to 65535; %d is used\r\n", kRows[i].key, stored, port.fallback);
    loaded.*port.field = port.fallback;
  }
  return loaded;
}

}  // namespace sx
