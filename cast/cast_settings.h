// The broadcast helpers' and the player hand-off's settings of the "Config" group, copied into
// memory when the main window starts; the options pages write them back and update this copy.
#pragma once
#include <span>
#include <string>

#include "cast/volume_step.h"
#include "core/settings_table.h"

namespace sx {

struct CastSettings {
  int autoSetCastTitle = 0;       // AutoSetCastTitleFg
  int songHistoryEnabled = 0;     // SongHistoryEnaFg
  int newReqSongInform = 0;
  int castKickMethod = 0;
  int noUseFadeout = 0;           // NoUseFadeoutFg
  int extCastInfoUse = 0;         // ExtCastInfoUseEn
  std::string broadcastStatName;  // up to 16 bytes
  int sayAutoMsgTime = 0;         // minutes, 0 = off
  int castStartHour = 0;
  int castAutoVolAdj = 0;
  int mentMicLineMode = 0;
  int castAutoVolMinChk = 0;
  int castAutoVolMaxChk = 0;
  int castAutoVolMinInterval = 0;
  int castAutoVolMusicMaxLimit = 0;
  int castAutoVolMicMaxLimit = 0;
  std::string toIgnoreCjName;     // these three up to 1024 bytes
  std::string toIgnoreSongHead;
  std::string songNameSubWord;
  std::string miniBrowserUrl;
};

std::span<const SettingRow<CastSettings>> castSettingsTable();
CastSettings loadCastSettings(Settings& settings);
CastSettings& castSettings();
// The automatic volume's part of the settings.
AutoVolumeSettings autoVolumeSettingsOf(const CastSettings& settings);

}  // namespace sx
