/*
 * Ties the stored names of the broadcast settings to the members of CastSettings in one table. The
 * same table drives loading from the "Config" group and building the shared copy behind
 * castSettings(). That copy starts from the table alone, so stored values reach it only when a
 * caller assigns what loadCastSettings returned. autoVolumeSettingsOf then cuts out the part that
 * the volume rules take.
 */
#include "cast/cast_settings.h"

namespace sx {

namespace {

using Row = SettingRow<CastSettings>;
using Number = Row::Number;
using Text = Row::Text;

// The numbers here, not the member initialisers in the header, are the defaults of the shared
// copy: castAutoVolMinChk is -2 here but 0 in a plainly constructed CastSettings.
const Row kRows[] = {
    {"AutoSetCastTitleFg", Number{&CastSettings::autoSetCastTitle, 0}},
    {"SongHistoryEnaFg", Number{&CastSettings::songHistoryEnabled, 0}},
    {"NewReqSongInform", Number{&CastSettings::newReqSongInform, 0}},
    {"CastKickMethod", Number{&CastSettings::castKickMethod, 0}},
    {"NoUseFadeoutFg", Number{&CastSettings::noUseFadeout, 0}},
    {"ExtCastInfoUseEn", Number{&CastSettings::extCastInfoUse, 0}},
    {"BroadcastStatName", Text{&CastSettings::broadcastStatName, 17}},
    {"SayAutoMsgTime", Number{&CastSettings::sayAutoMsgTime, 0}},
    {"CastStartHour", Number{&CastSettings::castStartHour, 0}},
    {"CastAutoVolAdj", Number{&CastSettings::castAutoVolAdj, 0}},
    {"MentMicLineMode", Number{&CastSettings::mentMicLineMode, 0}},
    {"CastAutoVolMinChk", Number{&CastSettings::castAutoVolMinChk, -2}},
    {"CastAutoVolMaxChk", Number{&CastSettings::castAutoVolMaxChk, -1}},
    {"CastAutoVolMinInterval", Number{&CastSettings::castAutoVolMinInterval, 4}},
    {"CastAutoVolMusicMaxLimit", Number{&CastSettings::castAutoVolMusicMaxLimit, 100}},
    {"CastAutoVolMicMaxLimit", Number{&CastSettings::castAutoVolMicMaxLimit, 100}},
    {"ToIgnoreCJName", Text{&CastSettings::toIgnoreCjName, 1024}},
    {"ToIgnoreSongHead", Text{&CastSettings::toIgnoreSongHead, 1024}},
    {"SongNameSubWord", Text{&CastSettings::songNameSubWord, 1024}},
    {"MiniBrowserUrl", Text{&CastSettings::miniBrowserUrl, 260}},
};

}  // namespace

std::span<const SettingRow<CastSettings>> castSettingsTable() { return kRows; }

CastSettings loadCastSettings(Settings& settings) { return loadSettingsTable<CastSettings>(settings, "Config", kRows); }

AutoVolumeSettings autoVolumeSettingsOf(const CastSettings& settings) {
  AutoVolumeSettings s;
  s.quietBelow = settings.castAutoVolMinChk;
  s.loudFrom = settings.castAutoVolMaxChk;
  s.quietSeconds = settings.castAutoVolMinInterval;
  s.musicLimit = settings.castAutoVolMusicMaxLimit;
  s.voiceLimit = settings.castAutoVolMicMaxLimit;
  // Only mode 1 selects the line input; with 0, 2 or another value the voice stays on the
  // microphone line.
  s.voiceOnLineIn = settings.mentMicLineMode == 1;
  return s;
}

CastSettings& castSettings() {
  // Built on the first call; every caller then gets the same object, so a change made through the
  // reference is seen by all.
  static CastSettings settings = defaultSettings<CastSettings>(kRows);
  return settings;
}

}  // namespace sx
