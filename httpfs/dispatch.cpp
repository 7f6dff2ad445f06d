/*
 * Maps a request path to the route that handles it, and a client path to its command. routeOf
 * tries its rules from top to bottom and the first match wins, so their order is part of the
 * result. The command names match none of its rules and come out as Route::Client, for which
 * clientCommandOf gives the command.
 */
#include "httpfs/dispatch.h"

#include "core/cp949.h"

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

// Compared with case, so "share.lst" is not the share list but an ordinary file.
const struct {
  const char* name;
  ClientCommand command;
} kCommands[] = {
    {"chklogin.htm", ClientCommand::CheckedLogin},    {"login.htm", ClientCommand::Login},
    {"ChkEncLogin.htm", ClientCommand::CheckedEncLogin}, {"EncLogin.htm", ClientCommand::EncLogin},
    {"logout.htm", ClientCommand::Logout},            {"SHARE.LST", ClientCommand::ShareList},
    {"RefreshDrive.cmd", ClientCommand::RefreshDrive}, {"RemFileMan.cmd", ClientCommand::RemoteFiles},
    {"SvrReboot.cmd", ClientCommand::Reboot},         {"CastSvrKick.cmd", ClientCommand::CastKick},
    {"ForbidPerson.cmd", ClientCommand::ForbidPerson}, {"ChangePassword.cmd", ClientCommand::ChangePassword},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view extensionOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  // The text after the last dot, without the dot; empty when there is none.
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

}  // namespace

Route routeOf(std::string_view path) {
  if (path.empty()) return Route::WebListing;
  // Tested before the digit rule, so "1:" is a client path and not a listing.
  if (path.size() > 1 && path[1] == ':') return Route::Client;
  for (const Named& page : kPages)
    if (path == page.name) return page.route;
  if (path.starts_with("HOSTING\\")) return Route::Hosting;
  // A prefix test, so text after the name is accepted, unlike the exact page names above.
  if (path.starts_with("GetMyRanking.htm")) return Route::Ranking;
  // Exactly one leading digit: "3" and "3abc" are listings, "12" is not. As this precedes the
  // extensions, "1.pls" is a listing while "12.pls" is a playlist.
  if (isDigit(path[0]) && (path.size() == 1 || !isDigit(path[1]))) return Route::WebListing;
  if (equalsNoCase(extensionOf(path), "pls")) return Route::WebPlaylist;
  if (equalsNoCase(extensionOf(path), "asx")) return Route::Asx;
  return Route::Client;
}

ClientCommand clientCommandOf(std::string_view path) {
  for (const auto& entry : kCommands)
    if (path == entry.name) return entry.command;
  // An unknown name is no error; it is taken as a file request.
  return ClientCommand::File;
}

}  // namespace sx
