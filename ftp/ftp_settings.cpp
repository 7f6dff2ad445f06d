#include "ftp/ftp_settings.h"

namespace sx {

namespace {

using Row = SettingRow<FtpSettings>;
// The limits of the settings dialog; the time-out (milliseconds) may be set below its one minute
// in the file, down to a second.
const Row kRows[] = {
    {"FtpCtrlPortNo", Row::Number{&FtpSettings::controlPort, 21, 2, 32767}},
    {"FtpStartDataPortNo", Row::Number{&FtpSettings::dataPortStart, 720, 1, 32767}},
    {"MaxFtpConnQty", Row::Number{&FtpSettings::maxConnections, 10, 0, 1000}},
    {"FtpConnTimeoutStr", Row::Number{&FtpSettings::idleTimeoutMs, 600000, 1000, 1440 * 60000}},
    {"FtpLoginTimeoutMs", Row::Number{&FtpSettings::loginTimeoutMs, 30000, 1000, 600000}},
    {"FtpLoginsPerAddress", Row::Number{&FtpSettings::loginsPerAddress, 3, 1, 1000}},
};

}  // namespace

std::span<const SettingRow<FtpSettings>> ftpSettingsTable() { return kRows; }

FtpSettings loadFtpSettings(Settings& settings) {
  return loadSettingsTable<FtpSettings>(settings, "Config", kRows);
}

}  // namespace sx
