#include "ui/general_settings.h"

#include "core/settings.h"

namespace sx {

namespace {

constexpr const char* kConfig = "Config";

std::string text(Settings& s, const char* key, size_t size) {
  std::string buffer(size, '\0');
  buffer.resize(s.readText(kConfig, key, buffer.data(), buffer.size()));
  return buffer;
}

}  // namespace

GeneralSettings loadGeneralSettings(Settings& s) {
  GeneralSettings g;
  auto number = [&](const char* key, int& field) { field = s.readInt(kConfig, key, field); };
  g.serverSign = text(s, "ServerSign", 17);
  number("LimitUpSpeed", g.limitUpSpeed);
  number("AutoSetCastTitleFg", g.autoSetCastTitle);
  number("FindRecycleFolderFg", g.findRecycleFolder);
  number("DeleteUploadOk", g.deleteUploadOk);
  number("DeleteDownloadOk", g.deleteDownloadOk);
  number("OpenDownFolder", g.openDownFolder);
  number("AutoReconnect", g.autoReconnect);
  number("SongHistoryEnaFg", g.songHistoryEnabled);
  number("NewReqSongInform", g.newReqSongInform);
  number("CastKickMethod", g.castKickMethod);
  number("FindSongTextEn", g.findSongTextEnabled);
  number("SetSearchMethod", g.searchMethod);
  number("MakeDownloadLogFg", g.makeDownloadLog);
  number("NoUseFadeoutFg", g.noUseFadeout);
  number("ExtCastInfoUseEn", g.extCastInfoUse);
  g.broadcastStatName = text(s, "BroadcastStatName", 17);
  number("CopySubDirLevel", g.copySubDirLevel);
  number("DispSrchFileQty", g.dispSrchFileQty);
  number("SayAutoMsgTime", g.sayAutoMsgTime);
  number("CastStartHour", g.castStartHour);
  g.webPlayFolder = text(s, "WebPlayFolder", 260);
  g.webHostingFolder = text(s, "WebHostingFolder", 260);
  number("UploadPortNo", g.uploadPortNo);
  number("WebBoardIPHiddenFg", g.webBoardIpHidden);
  number("CastAutoVolAdj", g.castAutoVolAdj);
  number("MentMicLineMode", g.mentMicLineMode);
  number("CastAutoVolMinChk", g.castAutoVolMinChk);
  number("CastAutoVolMaxChk", g.castAutoVolMaxChk);
  number("CastAutoVolMinInterval", g.castAutoVolMinInterval);
  number("CastAutoVolMusicMaxLimit", g.castAutoVolMusicMaxLimit);
  number("CastAutoVolMicMaxLimit", g.castAutoVolMicMaxLimit);
  g.toIgnoreCjName = text(s, "ToIgnoreCJName", 1024);
  g.toIgnoreSongHead = text(s, "ToIgnoreSongHead", 1024);
  g.songNameSubWord = text(s, "SongNameSubWord", 1024);
  g.icyUrl = text(s, "IcyUrl", 260);
  g.miniBrowserUrl = text(s, "MiniBrowserUrl", 260);
  return g;
}

GeneralSettings& generalSettings() {
  static GeneralSettings settings;
  return settings;
}

}  // namespace sx
