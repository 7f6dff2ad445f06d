/*
 * Builds a real folder tree, an account with a rule on one subfolder and a logged-in session, then
 * asks the HTTP answer function for a song by the folder's short alias and by its long name. The
 * rule is stored with the long path, so it can only match an alias if the server resolves the name
 * before comparing. The order matters: folders and settings first, then the account, then the
 * login, then the requests.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/fsys.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "httpfs/connection_store.h"
#include "httpfs/http_session.h"
#include "serving/password_hash.h"
#include "serving/user_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/temp_tree.h"
#include "tests/support/short_name_win.h"

namespace {

using sx::HttpAnswer;

using sxtest::shortNameOf;

// One byte is enough, since only the existence of the file matters; a failure in any step gives
// false.
bool makeFile(const std::string& path) {
  sx::File file;
  return file.open(path, sx::File::Mode::Write) && file.writeAll("x") && file.close();
}

// A shared folder whose "Private Folder" is closed to play and download for the account: asked
// by the folder's short alias, through every branch that applies the folder rules, it stays closed.
TEST(ShortNames, FolderRulesHoldForTheShortAliasOfAFolder) {
  sx::testing::TempTree shared("short");
  const std::string closed = shared / "Private Folder";
  ASSERT_TRUE(sx::createFolder(closed));
  ASSERT_TRUE(makeFile(closed + "\\song.mp3"));
  ASSERT_TRUE(makeFile(shared / "open.mp3"));
  const std::string alias = shortNameOf(closed);
  // Short names can be switched off per volume, and a lookup may then give nothing or the long
  // name. The test would prove nothing in either case, so it is skipped.
  if (alias.empty() || alias == "Private Folder") GTEST_SKIP() << "the volume makes no short names";

  sxtest::TempFolder home{"shorthome"};
  sx::Settings settings(home.file("Sonarix.INI"));
  // The key is the name of the group the account joins below, which is how the shared folder
  // reaches that account.
  settings.writeText("FindGroup", "기본검색", shared.path());
  sx::UserStore users;
  sx::UserAccount account;
  account.id = "kim";
  account.passwordHash = sx::hashPassword("pw");
  // The account holds play and download rights in general, so a refusal can only come from the
  // folder rule.
  account.rights = sx::kRightPlay | sx::kRightDownload | sx::kRightWebList;
  account.group = "기본검색";
  sx::ProtectedFolder rule;
  rule.flags = sx::kFolderDenyPlay | sx::kFolderDenyDownload;
  rule.path = closed;
  account.protectedFolders.push_back(rule);
  ASSERT_TRUE(users.addUser(account));
  sx::CalendarTime now;
  now.year = 2027;
  now.month = 1;
  now.day = 4;
  int days = 0;
  // Code 202 is the successful login. It uses the same address as the connections below, and two
  // of the requests carry no user in their query.
  ASSERT_EQ(users.loginUser("kim", "pw", "127.0.0.1", 0, days, 1, now), 202);
  sx::ConnectionStore connections;
  sx::HttpServerSnapshot server;

  // Fills the head by hand, bypassing the parser, and opens a new connection for each request so
  // that no row inherits the state of another.
  const auto ask = [&](const std::string& path, const char* query, const char* agent) {
    const auto connection = connections.add(0, "127.0.0.1");
    sx::RequestHead head;
    head.path = path;
    head.query = query;
    head.userAgent = agent;
    sx::HttpContext context{server, users, settings, connections, *connection, now};
    return sx::answerRequest(head, "", context);
  };
  const struct {
    const char* what;
    std::string path;
    const char* query;
    const char* agent;
  } cases[] = {
      {"our client", shared / (alias + "\\song.mp3"), "User=kim", "Sonarix/3.21"},
      {"a player", shared / (alias + "\\song.mp3"), "User=kim", "WinampMPEG/5.66"},
      {"the listing's download", "0\\" + alias + "\\song.mp3", "", "Mozilla/5.0"},
      {"the listing as a player", "0\\" + alias + "\\song.mp3", "", "WinampMPEG/5.66"},
      {"the long name", closed + "\\song.mp3", "User=kim", "Sonarix/3.21"},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = ask(c.path, c.query, c.agent);
    // A refusal is a page with code 401; a File answer would mean the song was handed out.
    EXPECT_EQ(answer.kind, HttpAnswer::Kind::Page) << c.what << " got " << answer.path;
    EXPECT_EQ(answer.code, 401) << c.what;
  }
  // The counterpart: the same account does get a file outside the closed folder, so the refusals
  // above are not caused by a failed login or a wrong share.
  EXPECT_EQ(ask(shared / "open.mp3", "User=kim", "Sonarix/3.21").kind, HttpAnswer::Kind::File);
}

}  // namespace
