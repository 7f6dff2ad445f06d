// The general settings copied into memory once when the main window starts; the options pages
// write them back and update this copy. Every other setting is read when it is needed.
#pragma once
#include <string>

namespace sx {

class Settings;

struct GeneralSettings {
  std::string serverSign;         // ServerSign, up to 16 bytes
  int limitUpSpeed = 0;
  int autoSetCastTitle = 0;       // AutoSetCastTitleFg
  int findRecycleFolder = 1;      // FindRecycleFolderFg
  int deleteUploadOk = 0;
  int deleteDownloadOk = 0;
  int openDownFolder = 0;
  int autoReconnect = 0;
  int songHistoryEnabled = 0;     // SongHistoryEnaFg
  int newReqSongInform = 0;
  int castKickMethod = 0;
  int findSongTextEnabled = 0;    // FindSongTextEn
  int searchMethod = 560;         // SetSearchMethod
  int makeDownloadLog = 0;        // MakeDownloadLogFg
  int noUseFadeout = 0;           // NoUseFadeoutFg
  int extCastInfoUse = 0;         // ExtCastInfoUseEn
  std::string broadcastStatName;  // up to 16 bytes
  int copySubDirLevel = 1;
  int dispSrchFileQty = 1000;
  int sayAutoMsgTime = 0;         // minutes, 0 = off
  int castStartHour = 0;
  std::string webPlayFolder;
  std::string webHostingFolder;
  int uploadPortNo = 80;
  int webBoardIpHidden = 0;       // WebBoardIPHiddenFg
  int castAutoVolAdj = 0;
  int mentMicLineMode = 0;
  int castAutoVolMinChk = -2;
  int castAutoVolMaxChk = -1;
  int castAutoVolMinInterval = 4;
  int castAutoVolMusicMaxLimit = 100;
  int castAutoVolMicMaxLimit = 100;
  std::string toIgnoreCjName;     // these three up to 1024 bytes
  std::string toIgnoreSongHead;
  std::string songNameSubWord;
  std::string icyUrl;
  std::string miniBrowserUrl;
};

GeneralSettings loadGeneralSettings(Settings& settings);

GeneralSettings& generalSettings();

}  // namespace sx
