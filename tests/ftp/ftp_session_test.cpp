/*
 * Plays control lines through the FTP session logic without a network. executeFtpLine takes the
 * session, a context with the accounts and the day, and one line; it changes the session and
 * returns the reply together with an action the server has to carry out, such as running a
 * transfer or opening or dropping the passive listener. The tests stand in for that server, so
 * talk ends each transfer itself. The fixture builds a real share tree and real accounts for each
 * test, and commands like DELE, MKD and RNTO change the disk. A session carries its state from
 * line to line, so the order of the lines in a script matters.
 */
#include "ftp/ftp_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/fsys.h"
#include "ftp/ftp_replies.h"
#include "serving/password_hash.h"
#include "serving/user_store.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::FtpAction;
using sx::FtpState;

constexpr int L = 1;  // logged in
// The other FtpState numbers as the steps write them: U awaits USER, P awaits PASS, R awaits RNTO
// and S holds a REST offset. They must follow the order of the enum, because talk compares them
// with the state cast to int.
constexpr int U = 0, P = 2, R = 3, S = 4;

// One control line and what it must lead to. The state is the one after talk has ended a transfer,
// which is why a RETR that follows REST shows L again and not S.
struct Step {
  std::string line;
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
    // An earlier run with the same process id may have left its tree behind. A leftover music\new,
    // for example, would make the first MKD of FileCommands fail.
    sx::treeOperation(root_, {}, sx::TreeKind::Delete);
    // Without drives, "C:" is an ordinary folder name below the working folder, and it has to
    // exist before the root inside it.
    sx::createFolder("C:");
    sx::createFolder(root_);
#endif
    sx::createFolder(root_ + "\\music");
    sx::createFolder(root_ + "\\music\\sub");
    sx::createFolder(root_ + "\\music\\empty");
    sx::createFolder(root_ + "\\ro");
    // The five bytes matter: SIZE answers 213 5, and an upload may restart at 5 but not at 6.
    sx::testing::writeBytes(root_ + "\\music\\a.txt", "hello");
    sx::testing::writeBytes(root_ + "\\music\\sub\\b.txt", "bb");
    sx::testing::writeBytes(root_ + "\\ro\\c.txt", "ccc");

    const std::string hash = sx::hashPassword("pw");
    // The four accounts share one password and differ in what a login checks: kim may log in, old
    // expired before the context's day, web lacks the FTP right, and anonymous is the name that
    // takes any password.
    addUser("kim", hash, sx::kRightFtp, 0);
    addUser("old", hash, sx::kRightFtp, sx::storedDayNumber(sx::CalendarTime{2026, 12, 1}));
    addUser("web", hash, sx::kRightPlay | sx::kRightDownload, 0);
    addUser("anonymous", hash, sx::kRightFtp, 0);
  }
  ~FtpSessionTest() override {
#ifndef _WIN32
    // The host build's root lies outside tree_, so it is removed here by hand.
    sx::treeOperation(root_, {}, sx::TreeKind::Delete);
    sx::removeFolder("C:");  // when no other run uses it
#endif
  }

  // A function of its own because ASSERT_TRUE needs one that returns void, which a constructor
  // does not count as. A failure leaves only this function; the constructor goes on with the next
  // account.
  void addUser(const std::string& id, const std::string& hash, uint32_t rights, int expiryDay) {
    sx::UserAccount a;
    a.id = id;
    a.passwordHash = hash;
    a.group = "기본검색";
    a.rights = rights;
    a.expiryDay = expiryDay;
    // Every account gets both shares, so whether it can log in depends on its own rights and
    // expiry day. The share paths end in a backslash, and a resolved target still has a single
    // one: /music/a.txt becomes the root followed by \music\a.txt.
    a.ftpShares = {{63, {}, "music", root_ + "\\music\\"}, {sx::kFtpViewFolders | sx::kFtpDownload, {}, "ro", root_ + "\\ro\\"}};
    ASSERT_TRUE(users_.addUser(a)) << id;
  }

  // Runs the steps on a fresh session (logged in as kim unless loggedIn is false).
  sx::FtpSession talk(const std::vector<Step>& steps, bool loggedIn = true) {
    // A user name and the LoggedIn state are all a session needs here to count as logged in, which
    // spares the scripts their USER and PASS lines.
    sx::FtpSession session;
    if (loggedIn) {
      session.user = "kim";
      session.state = FtpState::LoggedIn;
    }
    for (const Step& step : steps) {
      const sx::FtpStep result = sx::executeFtpLine(session, context_, step.line);
      // The server runs a transfer to its end before the next line.
      if (result.action == FtpAction::Transfer) sx::endFtpTransfer(session);
      // These checks do not stop the script. A wrong state carries over into the following lines,
      // so the first failure is the one to look at.
      EXPECT_EQ(result.reply, step.reply) << step.line;
      EXPECT_EQ(static_cast<int>(session.state), step.state) << step.line;
    }
    return session;
  }

  sx::testing::TempTree tree_{"ftp_session"};
  std::string root_;
  sx::UserStore users_;
  // Built from users_, so it has to be declared after it. The fixed day keeps the expiry of "old"
  // independent of the day the tests run.
  sx::FtpContext context_{users_, sx::CalendarTime{2026, 12, 21}};
};

// A second USER while the password is awaited is refused and drops back to U, so the third one is
// taken again. A wrong password also goes back to U, and PASS alone is then not enough. USER is
// allowed while logged in and starts a new login: after CWD music, the PWD that follows shows the
// root again. Account names ignore case, as "USER KIM" shows.
TEST_F(FtpSessionTest, LoginAndSequence) {
  talk({{"PASS pw", "530 Not logged in.\r\n", U},
        {"NOOP", "200 Command OK.\r\n", U},
        {"XYZ", "530 Not logged in.\r\n", U},
        {"USER", "501 Syntax error.\r\n", U},
        {"USER kim", "331 User name OK, need password.\r\n", P},
        {"USER kim", "503 Bad sequence of commands.\r\n", U},
        {"USER kim", "331 User name OK, need password.\r\n", P},
        {"PASS wrong", "530 Not logged in.\r\n", U},
        {"USER KIM", "331 User name OK, need password.\r\n", P},
        {"PASS pw", "230 User logged in, proceed.\r\n", L},
        {"PASS pw", "503 Bad sequence of commands.\r\n", L},
        {"MYIP", "502 Not support Command.\r\n", L},
        {"type i", "501 Syntax error.\r\n", L},
        {"TYPE A N", "200 Command OK.\r\n", L},
        {"TYPE E", "504 Not support prameter.\r\n", L},
        {"SYST", "215 Windows_NT version 5.0\r\n", L},
        {"CWD music", "250 Requested file action OK.\r\n", L},
        {"USER kim", "331 User name OK, need password.\r\n", P},
        {"PASS pw", "230 User logged in, proceed.\r\n", L},
        {"PWD", "257 \"/\" is current directory.\r\n", L},
        {"REIN", "200 Command OK.\r\n", U},
        {"PWD", "530 Not logged in.\r\n", U},
        {"QUIT", "221 Closed control connection.\r\n", U}},
       false);
}

// Each refused row fails for a different reason: the wrong case in the password, the expiry day,
// the missing FTP right and an unknown name. The password "any" differs from the stored one, and
// anonymous still gets in.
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

// A refused CWD leaves the directory alone, so "CWD b.txt" is still looked up in /music/sub. From
// there "../../.." takes two steps to the root and a third one out of it, which gives 553. A
// missing or wrong kind of item inside a share gives 550 with its path, while a first name that is
// no share gives 553.
TEST_F(FtpSessionTest, DirectoriesAndPathsThatLeaveTheTree) {
  const sx::FtpSession session = talk({
      {"PWD", "257 \"/\" is current directory.\r\n", L},
      {"CDUP", "250 Requested file action OK.\r\n", L},
      {"CWD music/sub", "250 Requested file action OK.\r\n", L},
      {"PWD", "257 \"/music/sub\" is current directory.\r\n", L},
      {"CWD ../../..", "553 File name not allowed.\r\n", L},
      {"RETR ../../../x.txt", "553 File name not allowed.\r\n", L},
      {"CWD b.txt", "550 '/music/sub/b.txt' is not Found.\r\n", L},
      {"CWD /", "250 Requested file action OK.\r\n", L},
      {"CWD nosuch", "553 File name not allowed.\r\n", L},
      {"CWD /music", "250 Requested file action OK.\r\n", L},
      {"CWD a.txt:stream", "553 File name not allowed.\r\n", L},
      {"CWD con", "553 File name not allowed.\r\n", L},
      {"CDUP", "250 Requested file action OK.\r\n", L},
      {"PWD", "257 \"/\" is current directory.\r\n", L},
  });
  // The session keeps its directory with backslashes; the slash appears only in replies.
  EXPECT_EQ(session.currentDirectory, "\\");
}

// The place is judged before the right: a share root is refused with 553 even in "music", where
// every right is given, and the 550 for permission comes only for paths inside a share. An empty
// reply marks a transfer the session has approved and the server is to run. The offset 5000000000
// does not fit in 32 bits.
TEST_F(FtpSessionTest, ChangesNeedAPathInsideAShareAndTheRight) {
  talk({
      {"STOR x.txt", "553 File name not allowed.\r\n", L},           // the root holds only shares
      {"STOR /music", "553 File name not allowed.\r\n", L},          // a share root is never replaced
      {"RMD /music", "553 File name not allowed.\r\n", L},
      {"RNFR /music", "553 File name not allowed.\r\n", L},
      {"MKD /newshare", "553 File name not allowed.\r\n", L},
      {"STOR /ro/n.txt", "550 Permission denied.\r\n", L},
      {"DELE /ro/c.txt", "550 Permission denied.\r\n", L},
      {"MKD /ro/d", "550 Permission denied.\r\n", L},
      {"MDTM 20240102030405 /ro/c.txt", "550 Permission denied.\r\n", L},
      {"STOR /music/sub", "550 '/music/sub' is not Found.\r\n", L},  // a folder is not a file
      {"STOR /music/nosuch/n.txt", "550 '/music/nosuch/n.txt' is not Found.\r\n", L},
      {"STOR /music/n.txt", "", L},
      {"REST 5000000000", "350 Requested file action pending further information.\r\n", S},
      {"RETR /music/a.txt", "", L},
      {"REST 12x", "501 Syntax error.\r\n", L},
      {"REST 7", "350 Requested file action pending further information.\r\n", S},
      {"LIST", "", L},  // a listing drops the offset and runs
      {"LIST -la", "", L},
      {"RETR /music/sub", "550 '/music/sub' is not Found.\r\n", L},
      {"NLST /music/a.txt", "550 '/music/a.txt' is not Found.\r\n", L},
  });
  EXPECT_EQ(sx::pathKindOf(root_ + "\\music\\n.txt"), sx::PathKind::Absent);  // the server creates it
}

// The names are relative, so the CWD in the first step has to succeed for the rest. MDTM with 14
// digits sets the time and MDTM with a name alone reads it; getting the same digits back shows
// that both directions use the same clock. The 550 reply also answers MKD for a folder that
// already exists.
TEST_F(FtpSessionTest, FileCommands) {
  talk({
      {"CWD music", "250 Requested file action OK.\r\n", L},
      {"SIZE a.txt", "213 5\r\n", L},
      {"SIZE nosuch.txt", "550 '/music/nosuch.txt' is not Found.\r\n", L},
      {"MDTM 20240102030405 a.txt", "250 Requested file action OK.\r\n", L},
      {"MDTM a.txt", "213 20240102030405\r\n", L},
      {"MKD new", "257 \"/music/new\" created.\r\n", L},
      {"MKD new", "550 '/music/new' is not Found.\r\n", L},
      {"RMD new", "250 Requested file action OK.\r\n", L},
      {"RMD sub", "250 Requested file action OK.\r\n", L},  // with the delete-files right, contents too
      {"DELE a.txt", "250 Requested file action OK.\r\n", L},
      {"DELE a.txt", "550 '/music/a.txt' is not Found.\r\n", L},
  });
  // The replies alone would not show it: the folder must be gone from the disk together with its
  // b.txt.
  EXPECT_EQ(sx::pathKindOf(root_ + "\\music\\sub"), sx::PathKind::Absent);
  EXPECT_EQ(sx::pathKindOf(root_ + "\\music\\a.txt"), sx::PathKind::Absent);
}

// RNFR keeps the source and waits for RNTO. NOOP leaves that wait in place, but PWD is refused and
// ends it, so RNFR has to come again. A target refused for lack of permission keeps the wait and
// allows another RNTO, whereas a rename that was tried ends it whether it worked or not.
TEST_F(FtpSessionTest, Renames) {
  sx::testing::writeBytes(root_ + "\\music\\taken.txt", "t");
  talk({
      {"RNFR /music/nosuch", "550 '/music/nosuch' is not Found.\r\n", L},
      {"RNTO /music/x", "503 Bad sequence of commands.\r\n", L},
      {"RNFR /music/a.txt", "350 Requested file action pending further information.\r\n", R},
      {"NOOP", "200 Command OK.\r\n", R},
      {"PWD", "503 Bad sequence of commands.\r\n", L},
      {"RNFR /music/a.txt", "350 Requested file action pending further information.\r\n", R},
      {"RNTO /ro/a.txt", "550 Permission denied.\r\n", R},  // no upload right on the target
      {"RNTO /music/taken.txt", "550 '/music/a.txt' cannot Rename.\r\n", L},  // never replaces
      {"RNFR /music/a.txt", "350 Requested file action pending further information.\r\n", R},
      {"RNTO /music/sub/moved.txt", "250 Requested file action OK.\r\n", L},
      {"RNFR /ro/c.txt", "350 Requested file action pending further information.\r\n", R},
      {"RNTO /music/c.txt", "550 Permission denied.\r\n", R},  // the source's share may not delete
  });
  // Only the permitted rename may have moved anything; the existing target and the file in "ro"
  // keep their contents.
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\music\\sub\\moved.txt"), "hello");
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\music\\taken.txt"), "t");
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\ro\\c.txt"), "ccc");
}

// Looks at what the session tells the server to do, not at the reply. EPSV 1 asks for IPv4 and
// opens a listener like a plain EPSV; 2, which means IPv6, and ALL open none.
TEST_F(FtpSessionTest, TransfersAndDataPorts) {
  sx::FtpSession session;
  session.user = "kim";
  session.state = FtpState::LoggedIn;
  const struct {
    const char* line;
    FtpAction action;
    sx::FtpCommand transfer;
  } cases[] = {
      {"PASV", FtpAction::OpenPassive, sx::FtpCommand::Pasv},
      {"EPSV", FtpAction::OpenPassive, sx::FtpCommand::Epsv},
      {"EPSV 1", FtpAction::OpenPassive, sx::FtpCommand::Epsv},
      {"EPSV 2", FtpAction::None, sx::FtpCommand::Unknown},
      {"EPSV ALL", FtpAction::None, sx::FtpCommand::Unknown},
      {"LIST /music", FtpAction::Transfer, sx::FtpCommand::List},
      {"RETR /music/a.txt", FtpAction::Transfer, sx::FtpCommand::Retr},
      {"APPE /music/a.txt", FtpAction::Transfer, sx::FtpCommand::Appe},
      {"QUIT", FtpAction::Close, sx::FtpCommand::Unknown},
      {"REIN", FtpAction::DropPassive, sx::FtpCommand::Unknown},
  };
  for (const auto& c : cases) {
    // No transfer is ended in this loop and QUIT and REIN are among the lines, so the state is put
    // back by hand instead of carried over from the case before.
    session.state = FtpState::LoggedIn;
    const sx::FtpStep step = sx::executeFtpLine(session, context_, c.line);
    EXPECT_EQ(step.action, c.action) << c.line;
    EXPECT_EQ(step.transfer, c.transfer) << c.line;
  }
  session.state = FtpState::LoggedIn;
  sx::executeFtpLine(session, context_, "RETR /music/a.txt");
  // The target is the real path on disk, not the path the client sees.
  EXPECT_EQ(session.target, root_ + "\\music\\a.txt");
  sx::executeFtpLine(session, context_, "REST 5000000000");
  // The offset is kept in 64 bits; cut to 32 it would read 705032704.
  EXPECT_EQ(session.restartOffset, 5000000000);
  session.state = FtpState::LoggedIn;

  const struct {
    const char* line;
    bool passive;
    std::string reply;
    int port;
  } ports[] = {
      {"PORT 127,0,0,1,4,1", false, "200 Command OK.\r\n", 1025},
      {"PORT 10,0,0,9,0,21", false, "200 Command OK.\r\n", 21},  // the host part is never used
      {"PORT 127,0,0,1,0,0", false, "501 Syntax error.\r\n", 21},
      {"PORT 127,0,0,1,256,1", false, "501 Syntax error.\r\n", 21},
      {"PORT 127,0,0,1,4", false, "501 Syntax error.\r\n", 21},
      {"PORT 127,0,0,1,4,1", true, "425 Can't open data connection.\r\n", 21},
  };
  // The cases share one session on purpose: 0 * 256 + 21 sets port 21, and each refused line after
  // it must leave that port untouched.
  for (const auto& p : ports) {
    // Stands for a listener the server has opened, since the session only asks for one. While it
    // is open PORT gets 425, even with the arguments that were fine in the first case.
    session.passiveOpen = p.passive;
    EXPECT_EQ(sx::executeFtpLine(session, context_, p.line).reply, p.reply) << p.line;
    EXPECT_EQ(session.activePort, p.port) << p.line;
  }
}

// Guessing over FTP is slowed like the HTTP logins: the guessing address is held back, even with
// the right password, while the owner logs in from another address at once.
TEST(FtpLogin, WrongPasswordsHoldTheGuessingAddressBackOnly) {
  // The store reads this variable through the lambda, so it must be declared before the store and
  // moving it forward replaces waiting.
  uint64_t clock = 5000;
  sx::UserStore users(nullptr, [&clock] { return clock; });
  sx::UserAccount kim;
  kim.id = "kim";
  kim.passwordHash = sx::hashPassword("pw");
  kim.group = "기본검색";
  kim.rights = sx::kRightFtp;
  ASSERT_TRUE(users.addUser(kim));
  // The third member is the client's address, and it is all that differs between the two contexts.
  const sx::FtpContext guesser{users, sx::CalendarTime{2026, 12, 21}, "10.0.0.1"};
  const sx::FtpContext owner{users, sx::CalendarTime{2026, 12, 21}, "10.0.0.2"};
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(sx::checkFtpLogin(guesser, "kim", "guess" + std::to_string(i))) << i;
  // The right password fails here only because of the six wrong ones before it; the same password
  // from this address works once the clock has moved on by 1000.
  EXPECT_FALSE(sx::checkFtpLogin(guesser, "kim", "pw"));
  EXPECT_TRUE(sx::checkFtpLogin(owner, "kim", "pw"));
  clock += 1000;
  EXPECT_TRUE(sx::checkFtpLogin(guesser, "kim", "pw"));
}

}  // namespace

namespace {

// REST waits for the next RETR, STOR or APPE through the commands that set a transfer up; any
// other command drops it (a client's "get -c" then "ls").
TEST_F(FtpSessionTest, ARestartOffsetLastsOnlyUntilTheNextOtherCommand) {
  // An offset of 0 means none is pending. TYPE and PASV keep the 5 for the RETR behind them, a
  // second REST replaces it with 9, and even an unknown word clears it.
  const struct {
    std::vector<const char*> lines;  // the last one is checked
    FtpAction action;
    int64_t offset;  // after the last line
  } cases[] = {
      {{"REST 5", "RETR /music/a.txt"}, FtpAction::Transfer, 5},
      {{"REST 5", "TYPE I", "PASV", "RETR /music/a.txt"}, FtpAction::Transfer, 5},
      {{"REST 5", "APPE /music/a.txt"}, FtpAction::Transfer, 5},
      {{"REST 5", "LIST"}, FtpAction::Transfer, 0},
      {{"REST 5", "NLST /music"}, FtpAction::Transfer, 0},
      {{"REST 5", "CWD /music"}, FtpAction::None, 0},
      {{"REST 5", "SIZE /music/a.txt"}, FtpAction::None, 0},
      {{"REST 5", "REST 9"}, FtpAction::None, 9},
      {{"REST 5", "XYZ"}, FtpAction::None, 0},
  };
  for (const auto& c : cases) {
    sx::FtpSession session;
    session.user = "kim";
    session.state = FtpState::LoggedIn;
    sx::FtpStep step;
    // Each line overwrites step, so only the last one is checked. The transfer is not ended here,
    // unlike in talk, because that would clear the offset before it can be compared.
    for (const char* line : c.lines) step = sx::executeFtpLine(session, context_, line);
    EXPECT_EQ(step.action, c.action) << c.lines.back();
    EXPECT_EQ(session.restartOffset, c.offset) << c.lines.back();
    // The transfer reads the offset, then ends it.
    EXPECT_EQ(session.state == FtpState::RestartGiven, c.offset != 0) << c.lines.back();
  }
}

// After PASV the client may already have connected for a command that gets no transfer (a word
// this server does not know, a listing of a missing folder): the listener goes with that connection, so the next PASV and
// transfer use a fresh one.
TEST_F(FtpSessionTest, ADataCommandWithoutATransferDropsThePassiveListener) {
  // What counts is whether the command could have used a data connection. The unknown XMLS is
  // treated as if it could, so it drops the listener, while CWD is refused as well but keeps it.
  const struct {
    const char* line;
    FtpAction action;
    const char* reply;
  } cases[] = {
      {"XMLS", FtpAction::DropPassive, "502 Not support Command.\r\n"},
      {"MLSD /music/a.txt", FtpAction::DropPassive, "550 '/music/a.txt' is not Found.\r\n"},
      {"LIST /nosuch", FtpAction::DropPassive, "553 File name not allowed.\r\n"},
      {"RETR /music/nosuch.txt", FtpAction::DropPassive, "550 '/music/nosuch.txt' is not Found.\r\n"},
      {"LIST /music", FtpAction::Transfer, ""},
      {"NOOP", FtpAction::None, "200 Command OK.\r\n"},
      {"CWD /nosuch", FtpAction::None, "553 File name not allowed.\r\n"},
  };
  for (const auto& c : cases) {
    sx::FtpSession session;
    session.user = "kim";
    session.state = FtpState::LoggedIn;
    session.passiveOpen = true;
    const sx::FtpStep step = sx::executeFtpLine(session, context_, c.line);
    EXPECT_EQ(step.action, c.action) << c.line;
    EXPECT_EQ(step.reply, c.reply) << c.line;
    // The session clears its own flag together with asking for the drop. A flag left set would
    // have later PORT commands refused with 425 although no listener is open.
    EXPECT_EQ(session.passiveOpen, c.action != FtpAction::DropPassive) << c.line;
  }
}

}  // namespace

namespace {

// The plain literals in this test are CP949 bytes, so UTF-8 text needs a u8 literal. Its char8_t
// characters do not convert to char by themselves, hence the cast, which leaves the bytes as they
// are.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// OPTS UTF8 ON: the session's paths arrive and leave in UTF-8 while the folders keep their CP949
// names; a name CP949 cannot hold, or one that is not UTF-8, is refused.
TEST_F(FtpSessionTest, Utf8NamesAreConvertedAtTheConnection) {
  ASSERT_TRUE(sx::createFolder(root_ + "\\music\\가요"));
  const std::string korean = utf8(u8"가요");
  // The switch changes only what crosses the connection. The folder entered under its UTF-8 name
  // is still the current one after OFF, and PWD then shows it in CP949. In each mode a name in the
  // other encoding gets 553.
  talk({
      {"FEAT", std::string(sx::kFtpFeatures), L},
      {"CWD /music/" + korean, "553 File name not allowed.\r\n", L},  // UTF-8 is not CP949 by default
      {"OPTS UTF8 ON", "200 Command OK.\r\n", L},
      {"CWD /music/" + korean, "250 Requested file action OK.\r\n", L},
      {"PWD", "257 \"/music/" + korean + "\" is current directory.\r\n", L},
      {"CWD /music/가요", "553 File name not allowed.\r\n", L},  // CP949 bytes are not UTF-8
      {"MKD " + utf8(u8"\u0e01"), "553 File name not allowed.\r\n", L},  // no such character in CP949
      {"OPTS UTF8 OFF", "200 Command OK.\r\n", L},
      {"PWD", "257 \"/music/가요\" is current directory.\r\n", L},
      {"OPTS MODE Z", "504 Not support prameter.\r\n", L},
  });
  // The feature has to stand on a line of its own behind one blank, which is how clients look for
  // it in the FEAT reply.
  EXPECT_NE(std::string(sx::kFtpFeatures).find("\r\n UTF8\r\n"), std::string::npos);
}

}  // namespace

namespace {

// MLST answers for one item within its reply, whereas MLSD lists a folder and needs a transfer, so
// a file given to MLSD is refused.
TEST_F(FtpSessionTest, MachineListings) {
  sx::FtpSession session;
  session.user = "kim";
  session.state = FtpState::LoggedIn;
  const std::string file = sx::executeFtpLine(session, context_, "MLST /music/a.txt").reply;
  // rfind with position 0 can match only at the start, so this is a prefix test. The modify time
  // depends on when the tree was built, so the text before and after it is checked separately.
  EXPECT_EQ(file.rfind("250-Listing /music/a.txt\r\n type=file;size=5;modify=", 0), 0u) << file;
  const std::string tail = "; /music/a.txt\r\n250 End\r\n";
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << file;
  const std::string folder = sx::executeFtpLine(session, context_, "MLST /music/sub").reply;
  EXPECT_EQ(folder.rfind("250-Listing /music/sub\r\n type=dir;modify=", 0), 0u) << folder;
  // The root is only the list of shares, and its line gives the type without a size or time.
  EXPECT_EQ(sx::executeFtpLine(session, context_, "MLST /").reply, "250-Listing /\r\n type=dir; /\r\n250 End\r\n");
  EXPECT_EQ(sx::executeFtpLine(session, context_, "MLST /music/nosuch").reply, "550 '/music/nosuch' is not Found.\r\n");

  sx::FtpStep listed = sx::executeFtpLine(session, context_, "MLSD /music");
  EXPECT_EQ(listed.action, FtpAction::Transfer);
  EXPECT_EQ(listed.transfer, sx::FtpCommand::Mlsd);
  EXPECT_EQ(sx::executeFtpLine(session, context_, "MLSD /music/a.txt").reply, "550 '/music/a.txt' is not Found.\r\n");
}

}  // namespace

namespace {

// A data command that is refused leaves no passive listener behind: a connection the client
// already queued on it must never carry a later transfer. REST for an upload stays inside the
// file's bytes.
TEST_F(FtpSessionTest, RefusedDataCommandsDropTheirConnectionAndRestStaysInsideTheFile) {
  // An upload may restart at most at the file's present end: with five bytes in a.txt, 5 is taken
  // and 6 is not, for APPE as well as STOR. A new file has no bytes, so only 0 works. An empty
  // reply in a row means the text is not compared.
  const struct {
    const char* rest;  // nullptr: none
    const char* line;
    std::string reply;
    FtpAction action;
  } cases[] = {
      {nullptr, "RETR /music/missing.txt", "", FtpAction::DropPassive},
      {nullptr, "LIST /music/missing", "", FtpAction::DropPassive},
      {nullptr, "STOR /ro/new.txt", "550 Permission denied.\r\n", FtpAction::DropPassive},
      {nullptr, "RETR /music/a.txt", "", FtpAction::Transfer},
      {"REST 6", "STOR /music/a.txt", "554 Requested action not taken: invalid REST parameter.\r\n", FtpAction::DropPassive},
      {"REST 6", "APPE /music/a.txt", "", FtpAction::DropPassive},
      {"REST 1", "STOR /music/new.txt", "554 Requested action not taken: invalid REST parameter.\r\n", FtpAction::DropPassive},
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
    // Dropping the listener does not replace the answer: the client still has to be told, whatever
    // the wording.
    if (c.action == FtpAction::DropPassive) {
      EXPECT_FALSE(step.reply.empty()) << c.line;
    }
    // The refused offset must not linger: the session is back in LoggedIn, not RestartGiven, and
    // takes the next command.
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
  // The approved STOR and the refused ones have left the file as it was, because the session
  // itself writes no file contents.
  EXPECT_EQ(sx::testing::readBytes(root_ + "\\music\\a.txt"), "hello");
}

}  // namespace
