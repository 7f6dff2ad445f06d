// The FTP server's settings of the "Config" group, read once when the server starts.
#pragma once
#include <span>

#include "core/settings_table.h"

namespace sx {

struct FtpSettings {
  int controlPort = 21;          // FtpCtrlPortNo
  int dataPortStart = 720;       // FtpStartDataPortNo
  int maxConnections = 10;       // MaxFtpConnQty; also the size of the data port range
  int idleTimeoutMs = 600000;    // FtpConnTimeoutStr, milliseconds despite the name
  int loginTimeoutMs = 30000;    // FtpLoginTimeoutMs: a connection not logged in by then ends
  int loginsPerAddress = 3;      // FtpLoginsPerAddress: connections of one address not logged in

  int dataPortEnd() const { return dataPortStart + maxConnections - 1; }
};

std::span<const SettingRow<FtpSettings>> ftpSettingsTable();
FtpSettings loadFtpSettings(Settings& settings);

}  // namespace sx
