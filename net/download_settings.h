// The download manager's settings of the "Config" group, copied into memory when the main
// window starts; the options pages update this copy.
#pragma once
#include <span>

#include "core/settings_table.h"

namespace sx {

struct DownloadSettings {
  int deleteDownloadOk = 0;
  int openDownFolder = 0;
  int autoReconnect = 0;
};

std::span<const SettingRow<DownloadSettings>> downloadSettingsTable();
DownloadSettings loadDownloadSettings(Settings& settings);
DownloadSettings& downloadSettings();

}  // namespace sx
