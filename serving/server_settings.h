// The servers' settings of the "Config" group (HTTP file server, web board, hosting, song
// texts), copied into memory when the main window starts; the options pages update this copy.
#pragma once
#include <span>
#include <string>

#include "core/settings_table.h"

namespace sx {

struct ServerSettings {
  std::string serverSign;         // ServerSign, up to 16 bytes
  int limitUpSpeed = 0;
  int deleteUploadOk = 0;
  int findSongTextEnabled = 0;    // FindSongTextEn
  std::string webPlayFolder;
  std::string webHostingFolder;
  int uploadPortNo = 0;
  int webBoardIpHidden = 0;       // WebBoardIPHiddenFg
  int makeDownloadLog = 0;        // MakeDownloadLogFg: write the server log
  std::string bindAddress;        // ServerBindAddress: one local address to listen on, empty = all
  int chatBanLimit = 500;
  int anyPlayer = 0;              // AnyPlayerFg: players other than Winamp stream the play lists' addresses         // ChatBanLimit: entries "ForbidPerson.cmd" may add to the ban list
  std::string icyUrl;             // IcyUrl: the address an MP3 answer's icy-url line names
  int mostConnections = 256;      // MostConnections: HTTP connections served at once
  int mostConnectionsPerAddress = 32;  // MostConnectionsPerAddress: of them from one address
};

std::span<const SettingRow<ServerSettings>> serverSettingsTable();
ServerSettings loadServerSettings(Settings& settings);
ServerSettings& serverSettings();

}  // namespace sx
