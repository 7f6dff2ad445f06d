// Where a request goes, by its decoded path (leading "\" removed): the first match of the
// server's dispatch order wins. The branches themselves check logins and rights.
#pragma once
#include <cstdint>
#include <string_view>

namespace sx {

enum class Route {
  WebListing,        // "" or one digit then "\" or the end: browsers' folder pages
  Client,            // drive paths and everything not named below: players and our own client
  SendSongText,
  SendReqSong,
  BoardReply,        // "SendReqSongReply.htm"
  BoardDelete,       // "DelProcReqSong.htm"
  FindListSongText,
  FindListReqSong,
  InputSongText,
  InputReqSong,
  InputReply,
  DeleteReqSong,
  DeleteReply,
  StaticSongText,    // "FindSongText.htm", "FindReqSong.htm": files of the SONGTEXT folder
  GetSongText,
  ViewReqSong,
  Hosting,           // "HOSTING\...": a file of the web hosting folder
  Ranking,           // "GetMyRanking.htm..."
  WebPlaylist,       // "*.pls" (or "*.m3u"): the one-entry list of a web-play file
  Asx,               // "*.asx": the reference to a web-play WMV file
};

Route routeOf(std::string_view path);

// What our own client asks of the client branch by path name.
enum class ClientCommand {
  File,            // an absolute path: needs the download right
  CheckedLogin,    // "chklogin.htm": refused while logged in from elsewhere
  Login,           // "login.htm": takes the login over
  CheckedEncLogin, // "ChkEncLogin.htm"
  EncLogin,        // "EncLogin.htm"
  Logout,          // "logout.htm"
  ShareList,       // "SHARE.LST"
  RefreshDrive,    // "RefreshDrive.cmd"
  RemoteFiles,     // "RemFileMan.cmd"
  Reboot,          // "SvrReboot.cmd"
  CastKick,        // "CastSvrKick.cmd"
  ForbidPerson,    // "ForbidPerson.cmd"
  ChangePassword,  // "ChangePassword.cmd"
};

ClientCommand clientCommandOf(std::string_view path);

// The four login commands, answered before any account is known.
bool commandIsLogin(ClientCommand command);

// The one check of a logged-in account's rights before any command runs: 0 when it may run, else
// the refusal code (400 for a command that needs a query and has none, 401 without the right).
int clientCommandGate(ClientCommand command, uint32_t rights, bool hasQuery);

}  // namespace sx
