/*
 * Checks how a request head becomes an answer: a page with a status code, a file to send, or a
 * page that also asks the shell for an action. The first tests try the rights gate and the mapping
 * of names to commands on their own. SessionTest then builds settings, accounts and a server
 * snapshot, and its ask method sends one request from a chosen address through answerRequest.
 * Logins, bans and server switches stay in the fixture between calls, so the order of the asks
 * inside a test matters. The last tests check that the program's own files and device names are
 * refused.
 */
#include "httpfs/http_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <tuple>

#include "core/fsys.h"
#include "core/settings.h"
#include "httpfs/connection_store.h"
#include "httpfs/dispatch.h"
#include "httpfs/replies.h"
#include "httpfs/serve_rules.h"
#include "serving/password_hash.h"
#include "serving/user_store.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::ClientCommand;
using sx::HttpAnswer;
using sx::ShellRequest;

// Every single right and the two extremes: the gate must name exactly the rights it lets through.
const uint32_t kRightsTried[] = {0,
                                 sx::kRightPlay,
                                 sx::kRightDownload,
                                 sx::kRightServerAdmin,
                                 sx::kRightCastControl,
                                 sx::kRightCede,
                                 sx::kRightUrlPassword,
                                 sx::kRightFtp,
                                 sx::kRightWebList,
                                 sx::kRightRefresh,
                                 0xFFFFFFFFu};

TEST(CommandGate, EachCommandLetsThroughExactlyItsRights) {
  const struct {
    ClientCommand command;
    uint32_t allowedBy;  // any of these bits; 0 = every account
    bool needsQuery;
  } rows[] = {
      {ClientCommand::File, sx::kRightDownload, false},
      {ClientCommand::Logout, 0, false},
      {ClientCommand::ShareList, 0, false},
      {ClientCommand::RefreshDrive, sx::kRightServerAdmin | sx::kRightRefresh, false},
      {ClientCommand::RemoteFiles, sx::kRightServerAdmin | sx::kRightFtp, false},
      {ClientCommand::Reboot, sx::kRightServerAdmin, false},
      {ClientCommand::CastKick, sx::kRightCastControl, false},
      {ClientCommand::ForbidPerson, sx::kRightCastControl, true},
      {ClientCommand::ChangePassword, sx::kRightPlay | sx::kRightDownload, true},
  };
  for (const auto& row : rows) {
    for (uint32_t rights : kRightsTried) {
      for (bool hasQuery : {false, true}) {
        // 0 lets the command run. The missing query is judged before the rights: ForbidPerson with
        // rights 0 expects 400 without a query and 401 with one.
        int expected = 0;
        if (row.needsQuery && !hasQuery)
          expected = 400;
        else if (row.allowedBy != 0 && (rights & row.allowedBy) == 0)
          expected = 401;
        EXPECT_EQ(sx::clientCommandGate(row.command, rights, hasQuery), expected)
            << static_cast<int>(row.command) << " rights " << rights << " query " << hasQuery;
      }
    }
  }
}

TEST(CommandGate, LoginsComeBeforeAnyAccountAndNamesMapToCommands) {
  // Letter case counts for RefreshDrive.cmd: the spelling in small letters is no command and falls
  // through to File, just as a disk path does.
  const struct {
    const char* path;
    ClientCommand command;
    bool login;
  } rows[] = {
      {"chklogin.htm", ClientCommand::CheckedLogin, true},   {"login.htm", ClientCommand::Login, true},
      {"ChkEncLogin.htm", ClientCommand::CheckedEncLogin, true}, {"EncLogin.htm", ClientCommand::EncLogin, true},
      {"logout.htm", ClientCommand::Logout, false},          {"SHARE.LST", ClientCommand::ShareList, false},
      {"RefreshDrive.cmd", ClientCommand::RefreshDrive, false}, {"refreshdrive.cmd", ClientCommand::File, false},
      {"D:\\MP3\\a.mp3", ClientCommand::File, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(sx::clientCommandOf(row.path), row.command) << row.path;
    EXPECT_EQ(sx::commandIsLogin(sx::clientCommandOf(row.path)), row.login) << row.path;
  }
}

// A server with four accounts logged in from their own addresses, and an old-style client
// ("Sonarix" user agent) asking from a chosen address.
class SessionTest : public ::testing::Test {
 protected:
  // folder_ is declared before settings_, so the temporary folder exists when the path of the
  // settings file is made.
  SessionTest() : settings_(folder_.file("Sonarix.INI")) {
    // Binds the accounts' group to one shared folder. Paths under D:\MP3\Free pass the location
    // check, while D:\MP3\Other is refused in the tests below.
    settings_.writeText("FindGroup", "기본검색", "D:\\MP3\\Free");
    const std::string hash = sx::hashPassword("pw");
    const struct {
      const char* id;
      uint32_t rights;
      const char* address;
    } accounts[] = {
        {"kim", sx::kRightPlay | sx::kRightDownload, "127.0.0.1"},
        {"admin", sx::kRightServerAdmin, "127.0.0.2"},
        {"caster", sx::kRightCastControl, "127.0.0.3"},
        {"plain", 0, "127.0.0.4"},
    };
    for (const auto& a : accounts) {
      sx::UserAccount account;
      account.id = a.id;
      account.passwordHash = hash;
      account.rights = a.rights;
      account.group = "기본검색";
      // EXPECT and not ASSERT, since a fatal GoogleTest check returns from its function in a way
      // that does not compile in a constructor.
      EXPECT_TRUE(users_.addUser(account));
      int days = 0;
      // Each account logs in from its own address, because a request that names no user is matched
      // to an account by address. 202 is the store's code for a login that succeeded.
      EXPECT_EQ(users_.loginUser(a.id, "pw", a.address, 0, days, 1, now()), 202);
    }
    server_.exeFolder = "D:\\Sonarix\\";
    server_.messages.serverMsg = "어서 오세요";
    // The snapshot holds the address of the flag, so a test that sets listBuilding_ changes what
    // the next ask sees. The callback below reads chatPicked_ in the same late way.
    server_.listBuildRunning = &listBuilding_;
    server_.chatWindowPicked = [this] { return chatPicked_; };
  }

  // A fixed moment for logins and requests, so that the results do not depend on the day the tests
  // run.
  static sx::CalendarTime now() {
    sx::CalendarTime t;
    t.year = 2027;
    t.month = 1;
    t.day = 4;
    t.hour = 12;
    return t;
  }

  // Each call is a new connection: the store gets a new record and connection_ points to it, so a
  // test can read afterwards which account the last request was tied to. It must be set before the
  // context is built, which dereferences it. What a request changes, such as a login or a ban, is
  // still there for the next one.
  HttpAnswer ask(const char* address, const char* path, const char* query = "", const char* agent = "Sonarix/3.21") {
    connection_ = connections_.add(0, address);
    sx::RequestHead head;
    head.path = path;
    head.query = query;
    head.userAgent = agent;
    sx::HttpContext context{server_, users_, settings_, connections_, *connection_, now()};
    return sx::answerRequest(head, "", context);
  }

  sxtest::TempFolder folder_{"session"};
  sx::Settings settings_;
  sx::UserStore users_;
  sx::ConnectionStore connections_;
  std::shared_ptr<sx::HttpConnection> connection_;
  sx::HttpServerSnapshot server_;
  std::atomic<bool> listBuilding_{false};
  bool chatPicked_ = false;
};

// A refused command must give the right code and also leave the shell request at None, so that a
// refusal never refreshes or reboots anything.
TEST_F(SessionTest, ClientCommandsPassTheGateThenRun) {
  // 482 means that this address has no login, and naming admin in the query does not help. 401 is
  // a missing right or a path outside the group's folder. 400 is a missing query and wins over
  // 401: the plain account lacks the right to change its password too, yet gets 400 first. 489 and
  // 404 come once the gate has let the command through. The last path begins with the shared
  // folder's text but resolves to D:\MP3\a.mp3.
  const struct {
    const char* what;
    const char* address;
    const char* path;
    const char* query;
    int code;
    ShellRequest shell;
  } cases[] = {
      {"nobody logged in here", "127.0.0.9", "RefreshDrive.cmd", "", 482, ShellRequest::None},
      {"a named user from another address", "127.0.0.9", "RefreshDrive.cmd", "User=admin", 482, ShellRequest::None},
      {"refresh without the right", "127.0.0.4", "RefreshDrive.cmd", "", 401, ShellRequest::None},
      {"refresh by the administrator", "127.0.0.2", "RefreshDrive.cmd", "", 200, ShellRequest::Refresh},
      {"reboot without the right", "127.0.0.3", "SvrReboot.cmd", "", 401, ShellRequest::None},
      {"reboot", "127.0.0.2", "SvrReboot.cmd", "User=admin", 200, ShellRequest::Reboot},
      {"cast kick", "127.0.0.3", "CastSvrKick.cmd", "", 489, ShellRequest::None},
      {"cast kick without the right", "127.0.0.1", "CastSvrKick.cmd", "", 401, ShellRequest::None},
      {"chat ban without a query", "127.0.0.3", "ForbidPerson.cmd", "", 400, ShellRequest::None},
      {"chat ban without a chat window", "127.0.0.3", "ForbidPerson.cmd", "ForbidPerson=bad", 489, ShellRequest::None},
      {"password change without a query", "127.0.0.4", "ChangePassword.cmd", "", 400, ShellRequest::None},
      {"password change without the right", "127.0.0.4", "ChangePassword.cmd", "Psw=pw&NewPsw=x", 401,
       ShellRequest::None},
      {"remote files not ready", "127.0.0.2", "RemFileMan.cmd", "", 404, ShellRequest::None},
      {"a file without the download right", "127.0.0.2", "D:\\MP3\\Free\\a.mp3", "", 401, ShellRequest::None},
      {"a file outside the locations", "127.0.0.1", "D:\\MP3\\Other\\a.mp3", "", 401, ShellRequest::None},
      {"a file that climbs out", "127.0.0.1", "D:\\MP3\\Free\\..\\a.mp3", "", 401, ShellRequest::None},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = ask(c.address, c.path, c.query);
    EXPECT_EQ(answer.kind, HttpAnswer::Kind::Page) << c.what;
    EXPECT_EQ(answer.code, c.code) << c.what;
    EXPECT_EQ(answer.shell, c.shell) << c.what;
  }
}

TEST_F(SessionTest, BusyAndNotReadyAnswersCarryTheirTexts) {
  // The administrator holds the right to refresh, so the 488 comes from the running list build
  // alone.
  listBuilding_ = true;
  HttpAnswer answer = ask("127.0.0.2", "RefreshDrive.cmd");
  EXPECT_EQ(answer.code, 488);
  EXPECT_EQ(answer.body, sx::kRefreshBusyText);
  EXPECT_EQ(answer.shell, ShellRequest::None);

  answer = ask("127.0.0.3", "ForbidPerson.cmd", "ForbidPerson=bad");
  EXPECT_EQ(answer.reason, "NotReady");
  EXPECT_EQ(answer.body, sx::kChatNotReadyText);
  // Only this flag changes between the two asks, so it alone turns the not-ready answer into a 200
  // with a shell request.
  chatPicked_ = true;
  answer = ask("127.0.0.3", "ForbidPerson.cmd", "ForbidPerson=bad");
  EXPECT_EQ(answer.code, 200);
  EXPECT_EQ(answer.shell, ShellRequest::ChatBanList);

  answer = ask("127.0.0.2", "RemFileMan.cmd");
  EXPECT_EQ(answer.body, sx::kNotReadyText);

  // The ban list stops at its limit with a text that says why.
  server_.chatBanLimit = 1;
  // The name bad was added above and fills a list of one, so a second name is refused.
  answer = ask("127.0.0.3", "ForbidPerson.cmd", "ForbidPerson=worse");
  EXPECT_EQ(answer.code, 400);
  EXPECT_EQ(answer.body, sx::kChatBanFullText);
  // The name is looked up without regard to case, and a match needs no new entry, so a full list
  // still answers 200.
  EXPECT_EQ(ask("127.0.0.3", "ForbidPerson.cmd", "ForbidPerson=BAD").code, 200);  // already there
}

TEST_F(SessionTest, LoginsAnswerWithTheirCodes) {
  EXPECT_EQ(ask("127.0.0.9", "chklogin.htm", "User=nobody&Psw=x").code, 480);
  EXPECT_EQ(ask("127.0.0.1", "chklogin.htm", "User=kim&Psw=wrong").code, 481);
  // chklogin.htm answers 483 when the login is held at another address, while login.htm with the
  // same user and password takes it over.
  EXPECT_EQ(ask("127.0.0.9", "chklogin.htm", "User=kim&Psw=pw").code, 483);  // logged in elsewhere
  const HttpAnswer taken = ask("127.0.0.9", "login.htm", "User=kim&Psw=pw");
  EXPECT_EQ(taken.code, 200);  // the login answer is the server's message
  EXPECT_EQ(taken.body, "어서 오세요");
  EXPECT_EQ(ask("127.0.0.1", "logout.htm", "User=kim").code, 482);  // the old address lost it
  EXPECT_EQ(ask("127.0.0.9", "logout.htm", "User=kim").code, 200);
  // The share list needs no right but does need a login, and after the logout neither address has
  // one.
  EXPECT_EQ(ask("127.0.0.9", "SHARE.LST", "User=kim").code, 482);
}

TEST_F(SessionTest, AFileAnswerNamesTheCanonicalPathAndTheAccount) {
  // Forward slashes, a doubled slash, a small drive letter and other letter case still match
  // D:\MP3\Free. The answer carries the tidied path, with the folder names as the client spelled
  // them.
  const HttpAnswer answer = ask("127.0.0.1", "d:/mp3/free//a.mp3");
  // The test creates no such file: a File answer means that the path may be served, not that it
  // was found on the disk.
  ASSERT_EQ(answer.kind, HttpAnswer::Kind::File);
  EXPECT_EQ(answer.path, "D:\\mp3\\free\\a.mp3");
  EXPECT_FALSE(answer.play);
  // The query named no user, so the account was found by the address.
  EXPECT_EQ(connections_.userId(*connection_), "kim");

  const HttpAnswer list = ask("127.0.0.1", "SHARE.LST");
  ASSERT_EQ(list.kind, HttpAnswer::Kind::File);
  // rfind from position 0 tests for a prefix. The share list comes from the program's folder,
  // which lies outside the group's location.
  EXPECT_EQ(list.path.rfind("D:\\Sonarix\\", 0), 0u) << list.path;
}

TEST_F(SessionTest, AFileGoesOutWithTheViewMiniOfTheLastLogin) {
  // The values 0, 1, 0 show the change in both directions. The file request does not carry the
  // setting itself, so it can only come from the login before it.
  for (int viewMini : {0, 1, 0}) {
    const std::string query = "User=kim&Psw=pw&ViewMini=" + std::to_string(viewMini);
    ASSERT_EQ(ask("127.0.0.1", "login.htm", query.c_str()).code, 200);
    const HttpAnswer answer = ask("127.0.0.1", "D:\\MP3\\Free\\a.mp3", "User=kim");
    ASSERT_EQ(answer.kind, HttpAnswer::Kind::File);
    EXPECT_EQ(answer.viewMini, viewMini);
  }
}

// The WEBPLAY prefix stands for the web-play folder. The user name WebPlayer opens it for media
// without a login; the settings file there gets 404, and naming a real account brings back the
// login check with 482.
TEST_F(SessionTest, PlayersWithoutALoginGetOnlyPublicWebPlayMedia) {
  server_.webPlayFolder = "D:\\Sonarix\\";
  const struct {
    const char* what;
    const char* path;
    const char* query;
    const char* agent;
    HttpAnswer::Kind kind;
    int code;
  } cases[] = {
      {"a web-play song", "WEBPLAY\\tune.mp3", "User=WebPlayer", "WinampMPEG/5.66", HttpAnswer::Kind::File, 200},
      {"the settings file", "WEBPLAY\\Sonarix.INI", "User=WebPlayer", "WinampMPEG/5.66", HttpAnswer::Kind::Page, 404},
      {"no user at all", "WEBPLAY\\tune.mp3", "", "WinampMPEG/5.66", HttpAnswer::Kind::Page, 401},
      {"a named account not logged in here", "WEBPLAY\\tune.mp3", "User=kim", "WinampMPEG/5.66",
       HttpAnswer::Kind::Page, 482},
      {"a browser", "WEBPLAY\\tune.mp3", "User=WebPlayer", "Mozilla/5.0", HttpAnswer::Kind::Page, 403},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = ask("127.0.0.9", c.path, c.query, c.agent);
    EXPECT_EQ(answer.kind, c.kind) << c.what;
    // The code column is compared for pages only. For the file case the path, the play flag and
    // the user id are checked instead.
    if (c.kind == HttpAnswer::Kind::Page) {
      EXPECT_EQ(answer.code, c.code) << c.what;
    } else {
      EXPECT_EQ(answer.path, "D:\\Sonarix\\tune.mp3") << c.what;
      EXPECT_TRUE(answer.play) << c.what;
      // The connection is booked under the fixed id WepUser, not under the WebPlayer name from the
      // query.
      EXPECT_EQ(connections_.userId(*connection_), "WepUser") << c.what;
    }
  }
}

TEST_F(SessionTest, OtherPlayersStreamThePlayListAddressesOnlyWhenAllowed) {
  server_.webPlayFolder = "D:\\Sonarix\\";
  for (const char* agent : {"libmpv", "VLC/3.0.18 LibVLC/3.0.18", "foobar2000/1.6"}) {
    // server_ lives through all rounds, so the switch has to be turned off again before the
    // refusal of the next agent is checked.
    server_.anyPlayer = false;
    EXPECT_EQ(ask("127.0.0.9", "WEBPLAY\\tune.mp3", "User=WebPlayer", agent).code, 403) << agent;
    server_.anyPlayer = true;
    const HttpAnswer answer = ask("127.0.0.9", "WEBPLAY\\tune.mp3", "User=WebPlayer", agent);
    ASSERT_EQ(answer.kind, HttpAnswer::Kind::File) << agent;
    EXPECT_TRUE(answer.play) << agent;
    // The same rights hold as for Winamp: the program's own files stay out of reach.
    EXPECT_EQ(ask("127.0.0.9", "WEBPLAY\\Sonarix.INI", "User=WebPlayer", agent).code, 404) << agent;
  }
}

// A login that succeeded is 202 inside but goes out as 200 with the server message, whose %s takes
// the number passed in, here 12. Status 491 keeps its own code, and the flag statusEvenIfUnsent is
// off for it.
TEST(SessionAnswers, StatusRepliesKeepTheirStatusOnlyWhereTheServerAlwaysDid) {
  sx::HttpServerSnapshot server;
  server.messages.serverMsg = "환영합니다 %s일";
  const HttpAnswer login = sx::statusAnswer(202, server, 12);
  EXPECT_EQ(login.code, 200);
  EXPECT_TRUE(login.body.starts_with("환영합니다 ") && login.body.find("12") != std::string::npos) << login.body;
  EXPECT_TRUE(login.statusEvenIfUnsent);
  const HttpAnswer expired = sx::statusAnswer(491, server, 0);
  EXPECT_EQ(expired.code, 491);
  EXPECT_FALSE(expired.statusEvenIfUnsent);
  EXPECT_EQ(sx::statusAnswer(401, server, sx::kNoExpiry).body, sx::statusBody(401));
}

// The cases sit on both sides of each limit. A plain file is logged even at 10 bytes, a web file
// from 3145728 (3 x 1024 x 1024) on, and a play stream only when the last argument is above 64000.
// With makeLog off, even the case that was logged just before is skipped.
TEST(SessionAnswers, TheLogSkipsSlowPlayStreamsAndSmallPublicFiles) {
  sx::HttpServerSnapshot server;
  server.makeLog = true;
  HttpAnswer file;
  file.kind = HttpAnswer::Kind::File;
  EXPECT_TRUE(sx::logsTransfer(file, server, 10, 0));
  file.web = true;
  EXPECT_FALSE(sx::logsTransfer(file, server, 3145727, 0));
  EXPECT_TRUE(sx::logsTransfer(file, server, 3145728, 0));
  // web is still set from above, so the size used here already passes the web limit and only the
  // last argument decides.
  file.play = true;
  EXPECT_FALSE(sx::logsTransfer(file, server, 3145728, 64000));
  EXPECT_TRUE(sx::logsTransfer(file, server, 3145728, 64001));
  server.makeLog = false;
  EXPECT_FALSE(sx::logsTransfer(file, server, 3145728, 64001));
}

}  // namespace

// The program's own files, wherever a branch would find them, never go out: every branch and
// kind of account asks for each of them, beside the program (the web-play folder) and in a
// shared folder.
TEST_F(SessionTest, TheProgramsOwnFilesGoOutThroughNoBranch) {
  server_.webPlayFolder = "D:\\Sonarix\\";
  server_.webHostingFolder = "D:\\Sonarix\\";
  const std::string hash = sx::hashPassword("pw");
  // Two more accounts: player holds only the play right and is logged in; url also holds the URL
  // password right and has no address, so it is not logged in here and must send its password with
  // each request.
  for (const auto& [id, rights, address] : {std::tuple{"player", sx::kRightPlay, "127.0.0.5"},
                                             std::tuple{"url", sx::kRightPlay | sx::kRightUrlPassword, ""}}) {
    sx::UserAccount account;
    account.id = id;
    account.passwordHash = hash;
    account.rights = rights;
    account.group = "기본검색";
    ASSERT_TRUE(users_.addUser(account));
    int days = 0;
    if (*address) {
      ASSERT_EQ(users_.loginUser(id, "pw", address, 0, days, 1, now()), 202);
    }
  }
  // Among these are the settings file, a temporary copy of it, the log, a group's list and a board
  // page. The settings file is spelled in other letter case than the fixture's Sonarix.INI, so an
  // exact comparison of names would not be enough.
  const char* secrets[] = {"sonarix.INI", "sonarix.INI.tmp4242.0", "sonarix.LOG", "기본검색.LST",
                           "backup.CDL",  "backup.cds",            "sonarix.exe", "BOARD\\1\\list.htm"};
  // Each row is one way to reach a file: our client, the player agents, the web-play and hosting
  // prefixes, each with a login, a URL password or no account. A new way to serve files needs a
  // row here.
  const struct {
    const char* what;
    const char* address;
    const char* folder;  // the path asked for is folder + the secret
    const char* query;
    const char* agent;
  } branches[] = {
      {"our client's download", "127.0.0.1", "D:\\MP3\\Free\\", "", "Sonarix/3.21"},
      {"a player of a logged-in account", "127.0.0.1", "D:\\Sonarix\\", "User=kim", "WinampMPEG/5.66"},
      {"a player in the shared folder", "127.0.0.1", "D:\\MP3\\Free\\", "User=kim", "WinampMPEG/5.66"},
      {"a player's web-play form", "127.0.0.1", "WEBPLAY\\", "User=kim", "WinampMPEG/5.66"},
      {"an account with the play right only", "127.0.0.5", "D:\\Sonarix\\", "User=player", "WinampMPEG/5.66"},
      {"the URL password", "127.0.0.9", "D:\\Sonarix\\", "User=url&Psw=pw", "WinampMPEG/5.66"},
      {"the public web play", "127.0.0.9", "WEBPLAY\\", "User=WebPlayer", "WinampMPEG/5.66"},
      {"RealPlayer", "127.0.0.1", "D:\\Sonarix\\", "User=kim", "RMA/1.0"},
      {"Windows Media", "127.0.0.1", "D:\\Sonarix\\", "User=kim", "NSPlayer/9.0"},
      {"the hosting folder", "127.0.0.9", "HOSTING\\", "", "Mozilla/5.0"},
  };
  for (const auto& branch : branches) {
    for (const char* secret : secrets) {
      const std::string path = std::string(branch.folder) + secret;
      const HttpAnswer answer = ask(branch.address, path.c_str(), branch.query, branch.agent);
      // Only the kind is compared, because the branches may refuse with different codes.
      EXPECT_NE(answer.kind, HttpAnswer::Kind::File) << branch.what << ": " << secret << " as " << answer.path;
    }
  }
  // The same branches still serve a song, and our client still gets its share list.
  EXPECT_EQ(ask("127.0.0.5", "D:\\Sonarix\\tune.mp3", "User=player", "WinampMPEG/5.66").kind, HttpAnswer::Kind::File);
  // These positive cases matter: a server that refused every path would pass the loop above as
  // well.
  EXPECT_EQ(ask("127.0.0.9", "D:\\Sonarix\\tune.mp3", "User=url&Psw=pw", "WinampMPEG/5.66").kind,
            HttpAnswer::Kind::File);
  EXPECT_EQ(ask("127.0.0.9", "HOSTING\\tune.mp3", "", "WinampMPEG/5.66").kind, HttpAnswer::Kind::File);
  EXPECT_EQ(ask("127.0.0.1", "SHARE.LST").kind, HttpAnswer::Kind::File);
}

// A device name opens the device, where a read waits for good: no play list is built from one.
TEST_F(SessionTest, PlayListsOfDeviceNamesAnswerAtOnce) {
  sxtest::TempFolder play{"webplay"};
  server_.webPlayFolder = play.file("");
  server_.webHostingFolder = play.file("");
  sx::File file;
  // tune.pls is answered from tune.mp3, so the song has to exist for the 200 below.
  ASSERT_TRUE(file.open(play.file("tune.mp3"), sx::File::Mode::Write));
#ifndef _WIN32
  // The host build opens the name as a file, so a real one stands in for the device.
  sx::File device;
  // With COM1.mp3 present, the 404 for COM1.pls comes from the name and not from a missing file.
  ASSERT_TRUE(device.open(play.file("COM1.mp3"), sx::File::Mode::Write));
#endif
  EXPECT_EQ(ask("127.0.0.9", "tune.pls", "", "WinampMPEG/5.66").code, 200);
  // The name is tried in capitals, in small letters and below a folder, since Windows takes it for
  // the device in each of these forms.
  for (const char* path : {"COM1.pls", "com1.PLS", "sub\\COM1.pls"}) {
    const HttpAnswer answer = ask("127.0.0.9", path, "", "WinampMPEG/5.66");
    EXPECT_EQ(answer.kind, HttpAnswer::Kind::Page) << path;
    EXPECT_EQ(answer.code, 404) << path;
  }
}
