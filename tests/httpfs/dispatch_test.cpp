/*
 * Checks two lookups on a decoded request path: routeOf chooses the branch that serves it, and
 * clientCommandOf names the command within the client branch. Neither touches a file, so each row
 * is just a path and its expected answer.
 */
#include "httpfs/dispatch.h"

#include <gtest/gtest.h>

namespace {

using sx::ClientCommand;
using sx::Route;

// Order decides where two rules fit: a .pls below HOSTING stays with Hosting, and one on a drive
// goes to Client. A leading digit means a listing unless a second digit follows, so 3x is one and
// 10 is not. The playlist extension ignores letter case, and GetMyRanking.htm matches as a prefix.
TEST(Dispatch, FirstMatchInTheServersOrder) {
  const struct {
    const char* path;
    Route route;
  } cases[] = {
      {"", Route::WebListing},
      {"0", Route::WebListing},
      {"3\\Pop\\a.mp3", Route::WebListing},
      {"10\\x", Route::Client},  // two digits: not a listing path
      {"3x", Route::WebListing},
      {"C:\\MP3\\a.mp3", Route::Client},
      {"C:\\MP3\\a.pls", Route::Client},  // a drive path goes to the client branch before the extensions
      {"SendSongText.htm", Route::SendSongText},
      {"sendsongtext.htm", Route::Client},  // names are exact
      {"SendReqSongReply.htm", Route::BoardReply},
      {"DelProcReqSong.htm", Route::BoardDelete},
      {"FindReqSong.htm", Route::StaticSongText},
      {"GetSongText.htm", Route::GetSongText},
      {"ViewReqSong.htm", Route::ViewReqSong},
      {"HOSTING\\HTTPFS\\DIR.GIF", Route::Hosting},
      {"HOSTING\\a.pls", Route::Hosting},
      {"hosting\\x", Route::Client},
      {"GetMyRanking.htm", Route::Ranking},
      {"GetMyRanking.htmx", Route::Ranking},
      {"song.PLS", Route::WebPlaylist},
      {"clip.asx", Route::Asx},
      {"SHARE.LST", Route::Client},
      {"chklogin.htm", Route::Client},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::routeOf(c.path), c.route) << c.path;
}

// File is the answer for whatever matches no command name, so share.lst in lower case is treated
// as a file to send, just like a drive path.
TEST(Dispatch, OurClientsCommands) {
  const struct {
    const char* path;
    ClientCommand command;
  } cases[] = {
      {"chklogin.htm", ClientCommand::CheckedLogin},   {"login.htm", ClientCommand::Login},
      {"ChkEncLogin.htm", ClientCommand::CheckedEncLogin}, {"EncLogin.htm", ClientCommand::EncLogin},
      {"logout.htm", ClientCommand::Logout},           {"SHARE.LST", ClientCommand::ShareList},
      {"share.lst", ClientCommand::File},              {"RefreshDrive.cmd", ClientCommand::RefreshDrive},
      {"RemFileMan.cmd", ClientCommand::RemoteFiles},  {"SvrReboot.cmd", ClientCommand::Reboot},
      {"CastSvrKick.cmd", ClientCommand::CastKick},    {"ForbidPerson.cmd", ClientCommand::ForbidPerson},
      {"ChangePassword.cmd", ClientCommand::ChangePassword}, {"C:\\a.mp3", ClientCommand::File},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::clientCommandOf(c.path), c.command) << c.path;
}

}  // namespace
