// The download manager's settings of the "Config" group, copied into memory when the main
// window starts; the options pages update this copy.
#pragma once
#include <span>
#include <string>

#include "core/settings_table.h"

namespace sx {

struct DownloadSettings {
  int deleteDownloadOk = 0;
  int openDownFolder = 0;
  int autoReconnect = 0;
  int copySubDirLevel = 0;   // CopySubDirLevel: folders of the URL kept below the download folder
  int continueDownload = 0;  // ContinueDownloadFg: a stopped download resumes where it ended
  std::string downloadFolder;  // DefDownloadPath: where downloads and copies of results go
};

std::span<const SettingRow<DownloadSettings>> downloadSettingsTable();
DownloadSettings loadDownloadSettings(Settings& settings);
DownloadSettings& downloadSettings();

}  // namespace sx
