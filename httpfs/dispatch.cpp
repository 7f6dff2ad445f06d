#include "httpfs/dispatch.h"

#include "core/cp949.h"
#include "core/file_extension.h"
#include "serving/user_account.h"

namespace sx {

namespace {

struct Named {
  const char* name;
  Route route;
};

// Names compared exactly, in the server's order.
const Named kPages[] = {
    {"SendSongText.htm", Route::SendSongText},     {"SendReqSong.htm", Route::SendReqSong},
    {"SendReqSongReply.htm", Route::BoardReply},   {"DelProcReqSong.htm", Route::BoardDelete},
    {"FindListSongText.htm", Route::FindListSongText}, {"FindListReqSong.htm", Route::FindListReqSong},
    {"InputSongText.htm", Route::InputSongText},   {"InputReqSong.htm", Route::InputReqSong},
    {"InputReply.htm", Route::InputReply},         {"DeleteReqSong.htm", Route::DeleteReqSong},
    {"DeleteReply.htm", Route::DeleteReply},       {"FindSongText.htm", Route::StaticSongText},
    {"FindReqSong.htm", Route::StaticSongText},    {"GetSongText.htm", Route::GetSongText},
    {"ViewReqSong.htm", Route::ViewReqSong},
};

// Our client's commands. A logged-in account needs one of rightsAny (none: any account), and a
// command that needs a query is refused without one before its rights are looked at.
struct CommandRow {
  const char* name;
  ClientCommand command;
  bool login;
  uint32_t rightsAny;
  bool needsQuery;
};

const CommandRow kCommands[] = {
    {"chklogin.htm", ClientCommand::CheckedLogin, true, 0, false},
    {"login.htm", ClientCommand::Login, true, 0, false},
    {"ChkEncLogin.htm", ClientCommand::CheckedEncLogin, true, 0, false},
    {"EncLogin.htm", ClientCommand::EncLogin, true, 0, false},
    {"logout.htm", ClientCommand::Logout, false, 0, false},
    {"SHARE.LST", ClientCommand::ShareList, false, 0, false},
    {"RefreshDrive.cmd", ClientCommand::RefreshDrive, false, kRightServerAdmin | kRightRefresh, false},
    {"RemFileMan.cmd", ClientCommand::RemoteFiles, false, kRightServerAdmin | kRightFtp, false},
    {"SvrReboot.cmd", ClientCommand::Reboot, false, kRightServerAdmin, false},
    {"CastSvrKick.cmd", ClientCommand::CastKick, false, kRightCastControl, false},
    {"ForbidPerson.cmd", ClientCommand::ForbidPerson, false, kRightCastControl, true},
    {"ChangePassword.cmd", ClientCommand::ChangePassword, false, kRightPlay | kRightDownload, true},
};

// Any other path is a file of the account's locations.
const CommandRow kFileRow = {"", ClientCommand::File, false, kRightDownload, false};

const CommandRow& rowOf(ClientCommand command) {
  for (const CommandRow& row : kCommands)
    if (row.command == command) return row;
  return kFileRow;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }


}  // namespace

Route routeOf(std::string_view path) {
  if (path.empty()) return Route::WebListing;
  if (path.size() > 1 && path[1] == ':') return Route::Client;
  for (const Named& page : kPages)
    if (path == page.name) return page.route;
  if (path.starts_with("HOSTING\\")) return Route::Hosting;
  if (path.starts_with("GetMyRanking.htm")) return Route::Ranking;
  if (isDigit(path[0]) && (path.size() == 1 || !isDigit(path[1]))) return Route::WebListing;
  if (equalsNoCase(extensionOf(path), "pls") || equalsNoCase(extensionOf(path), "m3u")) return Route::WebPlaylist;
  if (equalsNoCase(extensionOf(path), "asx")) return Route::Asx;
  return Route::Client;
}

ClientCommand clientCommandOf(std::string_view path) {
  for (const CommandRow& row : kCommands)
    if (path == row.name) return row.command;
  return ClientCommand::File;
}

bool commandIsLogin(ClientCommand command) { return rowOf(command).login; }

int clientCommandGate(ClientCommand command, uint32_t rights, bool hasQuery) {
  const CommandRow& row = rowOf(command);
  if (row.needsQuery && !hasQuery) return 400;
  if (row.rightsAny != 0 && (rights & row.rightsAny) == 0) return 401;
  return 0;
}

}  // namespace sx
