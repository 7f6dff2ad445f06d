#include "ftp/ftp_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/fsys.h"
#include "serving/password_hash.h"
#include "serving/user_store.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::FtpAction;
using sx::FtpState;

constexpr int L = 1;  // logged in
constexpr int U = 0, P = 2, R = 3, S = 4;

struct Step {
  const char* line;
  std::string reply;  // exact bytes; "" when the server forms it (PASV) or nothing is sent
  int state;
};

// A share tree with two shares: "music" with every right, "ro" with view and download only.
class FtpSessionTest : public ::testing::Test {
 protected:
  FtpSessionTest() {
#ifdef _WIN32
    root_ = tree_.path();
#else
    // Share paths are Windows paths with a drive; the host build reads them below the working folder.
    root_ = "C:\\sx_ftp_session_" + std::to_string(sx::processId());
    sx::treeOperation(root_, {}, sx::TreeKind::Delete);
    sx::createFolder("C:");
    sx::createFolder(root_);
#endif
    sx::createFolder(root_ + "\\music");
    sx::createFolder(root_ + "\\music\\sub");
    sx::createFolder(root_ + "\\music\\empty");
    sx::createFolder(root_ + "\\ro");
    sx::testing::writeBytes(root_ + "\\music\\a.txt", "hello");
    sx::testing::writeBytes(root_ + "\\music\\sub\\b.txt", "bb");
    sx::testing::writeBytes(root_ + "\\ro\\c.txt", "ccc");

    const std::string hash = sx::hashPassword("pw");
    addUser("kim", hash, sx::kRightFtp, 0);
    addUser("old", hash, sx::kRightFtp, sx::storedDayNumber(sx::CalendarTime{2026, 12, 1}));
    addUser("web", hash, sx::kRightPlay | sx::kRightDownload, 0);
    addUser("anonymous", hash, sx::kRightFtp, 0);
  }
  ~FtpSessionTest() override {
#ifndef _WIN32
    sx::treeOperation(root_, {}, sx::TreeKind::Delete);
    sx::removeFolder("C:");  // when no other run uses it
#endif
  }

  void addUser(const std::string& id, const std::string& hash, uint32_t rights, int expiryDay) {
    sx::UserAccount a;
    a.id = id;
    a.passwordHash = hash;
    a.group = "기본검색";
    a.rights = rights;
    a.expiryDay = expiryDay;
    a.ftpShares = {{63, {}, "music", root_ + "\\music\\"}, {sx::kFtpViewFolders | sx::kFtpDownload, {}, "ro", root_ + "\\ro\\"}};
    ASSERT_TRUE(users_.addUser(a)) << id;
  }

  // Runs the steps on a fresh session (logged in as kim unless loggedIn is false).
  sx::FtpSession talk(const std::vector<Step>& steps, bool loggedIn = true) {
    sx::FtpSession session;
    if (loggedIn) {
      session.user = "kim";
      session.state = FtpState::LoggedIn;
    }
    for (const Step& step : steps) {
      const sx::FtpStep result = sx::executeFtpLine(session, context_, step.line);
      // The server runs a transfer to its end before the next line.
      if (result.action == FtpAction::Transfer) sx::endFtpTransfer(session);
      EXPECT_EQ(result.reply, step.reply) << step.line;
      EXPECT_EQ(static_cast<int>(session.state), step.state) << step.line;
    }
    return session;
  }

  sx::testing::TempTree tree_{"ftp_session"};
  std::string root_;
  sx::UserStore users_;
  sx::FtpContext context_{users_, sx::CalendarTime{2026, 12, 21}};
};

TEST_F(FtpSessionTest, LoginAndSequence) {
  talk({{"PASS pw", "530 Not logged in.\n", U},
        {"NOOP", "200 Command OK.\n", U},
        {"XYZ", "530 Not logged in.\n", U},
        {"USER", "501 Syntax error.\n", U},
        {"USER kim", "331 User name OK, need password.\n", P},
        {"USER kim", "503 Bad sequence of commands.\n", U},
        {"USER kim", "331 User name OK, need password.\n", P},
        {"PASS wrong", "530 Not logged in.\n", U},
        {"USER KIM", "331 User name OK, need password.\n", P},
        {"PASS pw", "230 User logged in, proceed.\n", L},
        {"PASS pw", "503 Bad sequence of commands.\n", L},
        {"MYIP", "502 Not support Command.\n", L},
        {"type i", "501 Syntax error.\n", L},
        {"TYPE A N", "200 Command OK.\n", L},
        {"TYPE E", "504 Not support prameter.\n", L},
        {"SYST", "215 Windows_NT version 5.0\n", L},
        {"CWD music", "250 Requested file action OK.\n", L},
        {"USER kim", "331 User name OK, need password.\n", P},
        {"PASS pw", "230 User logged in, proceed.\n", L},
        {"PWD", "257 \"/\" is current directory.\n", L},
        {"REIN", "200 Command OK.\n", U},
        {"PWD", "530 Not logged in.\n", U},
        {"QUIT", "221 Closed control connection.\n", U}},
       false);
}

TEST_F(FtpSessionTest, AccountsThatMayNotLogIn) {
  const struct {
    const char* user;
    const char* password;
    bool accepted;
  } cases[] = {
      {"kim", "pw", true},    {"kim", "PW", false},         {"old", "pw", false},  // expired
      {"web", "pw", false},   {"nobody", "pw", false},      {"anonymous", "any", true},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::checkFtpLogin(context_, c.user, c.password), c.accepted) << c.user;
}

TEST_F(FtpSessionTest, DirectoriesAndPathsThatLeaveTheTree) {
  const sx::FtpSession session = talk({
      {"PWD", "257 \"/\" is current directory.\n", L},
      {"CDUP", "250 Requested file action OK.\n", L},
      {"CWD music/sub", "250 Requested file action OK.\n", L},
      {"PWD", "257 \"/music/sub\" is current directory.\n", L},
      {"CWD ../../..", "553 File name not allowed.\n", L},
      {"RETR ../../../x.txt", "553 File name not allowed.\n", L},
      {"CWD b.txt", "550 '/music/sub/b.txt' is not Found.\n", L},
      {"CWD /", "250 Requested file action OK.\n", L},
      {"CWD nosuch", "553 File name not allowed.\n", L},
      {"CWD /music", "250 Requested file action OK.\n", L},
      {"CWD a.txt:stream", "553 File name not allowed.\n", L},
      {"CWD con", "553 File name not allowed.\n", L},
      {"CDUP", "250 Requested file action OK.\n", L},
      {"PWD", "257 \"/\" is current directory.\n", L},
  });
  EXPECT_EQ(session.currentDirectory, "\\");
}

TEST_F(FtpSessionTest, ChangesNeedAPathInsideAShareAndTheRight) {
  talk({
      {"STOR x.txt", "553 File name not allowed.\n", L},           // the root holds only shares
      {"STOR /music", "553 File name not allowed.\n", L},          // a share root is never replaced
      {"RMD /music", "553 File name not allowed.\n", L},
      {"RNFR /music", "553 File name not allowed.\n", L},
      {"MKD /newshare", "553 File name not allowed.\n", L},
      {"STOR /ro/n.txt", "550 Permission denied.\n", L},
      {"DELE /ro/c.txt", "550 Permission denied.\n", L},
      {"MKD /ro/d", "550 Permission denied.\n", L},
      {"MDTM 20240102030405 /ro/c.txt", "550 Permission denied.\n", L},
      {"STOR /music/sub", "550 '/music/sub' is not Found.\n", L},  // a folder is not a file
      {"STOR /music/nosuch/n.txt", "550 '/music/nosuch/n.txt' is not Found.\n", L},
      {"STOR /music/n.txt", "", L},
      {"REST 5000000000", "350 Requested file action pending further information.\n", S},
      {"RETR /music/a.txt", "", L},
      {"REST 12x", "501 Syntax error.\n", L},
      {"REST 7", "350 Requested file action pending further information.\n", S},
      {"LIST", "503 Bad sequence of commands.\n", L},
      {"LIST -la", "", L},
      {"RETR /music/sub", "550 '/music/sub' is not Found.\n", L},
      {"NLST /music/a.txt", "550 '/music/a.txt' is not Found.\n", L},
  });
  EXPECT_EQ(sx::pathKindOf(root_ + "\\music\\n.txt"), sx::PathKind::Absent);  // the server creates it
}

TEST_F(FtpSessionTest, FileCommands) {
  talk({
      {"CWD music", "250 Requested file action OK.\n", L},
      {"SIZE a.txt", "213 5\n", L},
      {"SIZE nosuch.txt", "550 '/music/nosuch.txt' is not Found.\n", L},
      {"MDTM 20240102030405 a.txt", "250 Requested file action OK.\n", L},
      {"MDTM a.txt", "213 20240102030405\n", L},
      {"MKD new", "257 \"/music/new\" created.\n", L},
      {"MKD new", "550 '/music/new' is not Found.\n", L},
      {"RMD new", "250 Requested file action OK.\n", L},
      {"RMD sub", "250 Requested file action OK.\n", L},  // with the delete-files right, contents too
      {"DELE a.txt", "250 Requested file action OK.\n", L},
      {"DELE a.txt", "550 '/music/a.txt' is not Found.\n", L},
  });
  EXPECT_EQ(sx::pathKindOf(root_ + "\\music\\sub"), sx::PathKind::Absent);
  EXPECT_EQ(sx::pathKindOf(root_ + "\\music\\a.txt"), sx::PathKind::Absent);
}

TEST_F(FtpSessionTest, Renames) {
  sx::testing::writeBytes(root_ + "\\music\\taken.txt", "t");
  talk({
      {"RNFR /music/nosuch", "550 '/music/nosuch' is not Found.\n", L},
      {"RNTO /music/x", "503 Bad sequence of commands.\n", L},
      {"RNFR /music/a.txt", "350 Requested file action pending further information.\n", R},
      {"NOOP", "200 Command OK.\n", R},
      {"PWD", "503 Bad sequence of commands.\n", L},
      {"RNFR /music/a.txt", "350 Requested file action pending further information.\n", R},
      {"RNTO /ro/a.txt", "550 Permission denied.\n", R},  // no upload right on the target
      {"RNTO /music/taken.txt", "550 '/music/a.txt' cannot Rename.\n", L},  // never replaces
      {"RNFR /music/a.txt", "350 Requested file action pending further information.\n", R},
      {"RNTO /music/sub/moved.txt", "250 Requested file action OK.\n", L},
      {"RNFR /ro/c.txt", "350 Requested file action pending further information.\n", R},
      {"RNTO /music/c.txt", "550 Permission denied.\n", R},  // the source's share may not delete
  });
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\music\\sub\\moved.txt"), "hello");
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\music\\taken.txt"), "t");
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\ro\\c.txt"), "ccc");
}

TEST_F(FtpSessionTest, TransfersAndDataPorts) {
  sx::FtpSession session;
  session.user = "kim";
  session.state = FtpState::LoggedIn;
  const struct {
    const char* line;
    FtpAction action;
    sx::FtpCommand transfer;
  } cases[] = {
      {"PASV", FtpAction::OpenPassive, sx::FtpCommand::Unknown},
      {"LIST /music", FtpAction::Transfer, sx::FtpCommand::List},
      {"RETR /music/a.txt", FtpAction::Transfer, sx::FtpCommand::Retr},
      {"APPE /music/a.txt", FtpAction::Transfer, sx::FtpCommand::Appe},
      {"QUIT", FtpAction::Close, sx::FtpCommand::Unknown},
      {"REIN", FtpAction::DropPassive, sx::FtpCommand::Unknown},
  };
  for (const auto& c : cases) {
    session.state = FtpState::LoggedIn;
    const sx::FtpStep step = sx::executeFtpLine(session, context_, c.line);
    EXPECT_EQ(step.action, c.action) << c.line;
    EXPECT_EQ(step.transfer, c.transfer) << c.line;
  }
  session.state = FtpState::LoggedIn;
  sx::executeFtpLine(session, context_, "RETR /music/a.txt");
  EXPECT_EQ(session.target, root_ + "\\music\\a.txt");
  sx::executeFtpLine(session, context_, "REST 5000000000");
  EXPECT_EQ(session.restartOffset, 5000000000);
  session.state = FtpState::LoggedIn;

  const struct {
    const char* line;
    bool passive;
    std::string reply;
    int port;
  } ports[] = {
      {"PORT 127,0,0,1,4,1", false, "200 Command OK.\n", 1025},
      {"PORT 10,0,0,9,0,21", false, "200 Command OK.\n", 21},  // the host part is never used
      {"PORT 127,0,0,1,0,0", false, "501 Syntax error.\n", 21},
      {"PORT 127,0,0,1,256,1", false, "501 Syntax error.\n", 21},
      {"PORT 127,0,0,1,4", false, "501 Syntax error.\n", 21},
      {"PORT 127,0,0,1,4,1", true, "425 Can't open data connection.\n", 21},
  };
  for (const auto& p : ports) {
    session.passiveOpen = p.passive;
    EXPECT_EQ(sx::executeFtpLine(session, context_, p.line).reply, p.reply) << p.line;
    EXPECT_EQ(session.activePort, p.port) << p.line;
  }
}

}  // namespace

namespace {

// A data command that is refused leaves no passive listener behind: a connection the client
// already queued on it must never carry a later transfer. REST for an upload stays inside the
// file's bytes.
TEST_F(FtpSessionTest, RefusedDataCommandsDropTheirConnectionAndRestStaysInsideTheFile) {
  const struct {
    const char* rest;  // nullptr: none
    const char* line;
    std::string reply;
    FtpAction action;
  } cases[] = {
      {nullptr, "RETR /music/missing.txt", "", FtpAction::DropPassive},
      {nullptr, "LIST /music/missing", "", FtpAction::DropPassive},
      {nullptr, "STOR /ro/new.txt", "550 Permission denied.\n", FtpAction::DropPassive},
      {nullptr, "RETR /music/a.txt", "", FtpAction::Transfer},
      {"REST 6", "STOR /music/a.txt", "554 Requested action not taken: invalid REST parameter.\n", FtpAction::DropPassive},
      {"REST 6", "APPE /music/a.txt", "", FtpAction::DropPassive},
      {"REST 1", "STOR /music/new.txt", "554 Requested action not taken: invalid REST parameter.\n", FtpAction::DropPassive},
      {"REST 5", "STOR /music/a.txt", "", FtpAction::Transfer},
      {"REST 0", "STOR /music/new.txt", "", FtpAction::Transfer},
  };
  for (const auto& c : cases) {
    sx::FtpSession session;
    session.user = "kim";
    session.state = FtpState::LoggedIn;
    session.passiveOpen = true;
    if (c.rest) sx::executeFtpLine(session, context_, c.rest);
    const sx::FtpStep step = sx::executeFtpLine(session, context_, c.line);
    EXPECT_EQ(step.action, c.action) << c.line;
    if (!c.reply.empty()) {
      EXPECT_EQ(step.reply, c.reply) << c.line;
    }
    if (c.action == FtpAction::DropPassive) {
      EXPECT_FALSE(step.reply.empty()) << c.line;
    }
    if (c.reply.starts_with("554")) {
      EXPECT_EQ(session.state, FtpState::LoggedIn) << c.line;
      EXPECT_TRUE(sx::executeFtpLine(session, context_, "TYPE I").reply.starts_with("200")) << c.line;
    }
  }
  // Without a passive listener a refusal is only its reply.
  sx::FtpSession active;
  active.user = "kim";
  active.state = FtpState::LoggedIn;
  EXPECT_EQ(sx::executeFtpLine(active, context_, "RETR /music/missing.txt").action, FtpAction::None);
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\music\\a.txt"), "hello");
}

}  // namespace
