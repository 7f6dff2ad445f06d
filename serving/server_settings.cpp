/*
 * Ties the server settings' stored names to the members of ServerSettings in one table, which
 * supplies both the loading from the "Config" group and the defaults of the shared copy.
 */
#include "serving/server_settings.h"

namespace sx {

namespace {

using Row = SettingRow<ServerSettings>;
using Number = Row::Number;
using Text = Row::Text;

// The first figure of a Number row repeats the member's initialiser in the header, except for
// UploadPortNo: 80 here, 0 there. A setting without a row is not loaded.
const Row kRows[] = {
    {"ServerSign", Text{&ServerSettings::serverSign, 17}},
    {"LimitUpSpeed", Number{&ServerSettings::limitUpSpeed, 0}},
    {"DeleteUploadOk", Number{&ServerSettings::deleteUploadOk, 0}},
    {"FindSongTextEn", Number{&ServerSettings::findSongTextEnabled, 0}},
    {"WebPlayFolder", Text{&ServerSettings::webPlayFolder, 260}},
    {"WebHostingFolder", Text{&ServerSettings::webHostingFolder, 260}},
    {"UploadPortNo", Number{&ServerSettings::uploadPortNo, 80}},
    {"WebBoardIPHiddenFg", Number{&ServerSettings::webBoardIpHidden, 0}},
    {"MakeDownloadLogFg", Number{&ServerSettings::makeDownloadLog, 0}},
    {"ServerBindAddress", Text{&ServerSettings::bindAddress, 16}},
    {"IcyUrl", Text{&ServerSettings::icyUrl, 520}},
    {"ChatBanLimit", Number{&ServerSettings::chatBanLimit, 500, 1, 100000}},
    {"AnyPlayerFg", Number{&ServerSettings::anyPlayer, 0, 0, 1}},
    {"MostConnections", Number{&ServerSettings::mostConnections, 256, 1, 10000}},
    {"MostConnectionsPerAddress", Number{&ServerSettings::mostConnectionsPerAddress, 32, 1, 10000}},
};

}  // namespace

std::span<const SettingRow<ServerSettings>> serverSettingsTable() { return kRows; }

// Returns a separate value; serverSettings() keeps its contents until a caller assigns to it.
ServerSettings loadServerSettings(Settings& settings) {
  return loadSettingsTable<ServerSettings>(settings, "Config", kRows);
}

ServerSettings& serverSettings() {
  // Built from the table's defaults on the first call, without reading stored settings.
  static ServerSettings settings = defaultSettings<ServerSettings>(kRows);
  return settings;
}

}  // namespace sx
