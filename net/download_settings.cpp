#include "net/download_settings.h"

namespace sx {

namespace {

using Row = SettingRow<DownloadSettings>;
using Number = Row::Number;
using Text = Row::Text;

const Row kRows[] = {
    {"DeleteDownloadOk", Number{&DownloadSettings::deleteDownloadOk, 0}},
    {"OpenDownFolder", Number{&DownloadSettings::openDownFolder, 0}},
    {"AutoReconnect", Number{&DownloadSettings::autoReconnect, 0}},
    {"CopySubDirLevel", Number{&DownloadSettings::copySubDirLevel, 1}},
    {"ContinueDownloadFg", Number{&DownloadSettings::continueDownload, 1}},
    {"DefDownloadPath", Text{&DownloadSettings::downloadFolder, 520}},
};

}  // namespace

std::span<const SettingRow<DownloadSettings>> downloadSettingsTable() { return kRows; }

DownloadSettings loadDownloadSettings(Settings& settings) {
  return loadSettingsTable<DownloadSettings>(settings, "Config", kRows);
}

DownloadSettings& downloadSettings() {
  static DownloadSettings settings = defaultSettings<DownloadSettings>(kRows);
  return settings;
}

}  // namespace sx
