/*
 * Checks the text side of the FTP server without a socket or an account: how a control line is
 * split, which command a state accepts and what a refusal leads to, how arguments and paths are
 * read, and how replies and listing lines are worded. The inputs are written out in the tests
 * themselves and no test leaves anything for another, so they can run in any order. Texts are
 * compared byte for byte, line ends included, because clients parse them.
 */
#include <gtest/gtest.h>

#include <string>

#include "ftp/ftp_commands.h"
#include "ftp/ftp_listing.h"
#include "ftp/ftp_paths.h"
#include "ftp/ftp_replies.h"

namespace {

using sx::FtpCommand;
using sx::FtpState;

// Pins the numbers of the enum as well as the words: a command inserted before Mdtm, Opts or Epsv
// shifts them and fails here. One added after Mlst fails the count check until that line names the
// new last command.
TEST(FtpCommands, TableOrderAndWords) {
  EXPECT_EQ(sx::ftpCommandWord(FtpCommand::Noop), "NOOP");
  EXPECT_EQ(sx::ftpCommandWord(FtpCommand::Mdtm), "MDTM");
  EXPECT_EQ(static_cast<int>(FtpCommand::Mdtm), 28);
  EXPECT_EQ(sx::ftpCommandWord(FtpCommand::Opts), "OPTS");  // after the commands of old
  EXPECT_EQ(static_cast<int>(FtpCommand::Opts), 29);
  EXPECT_EQ(static_cast<int>(FtpCommand::Epsv), 30);
  // The lookup ignores case, and a word outside the table gives Unknown instead of an error.
  EXPECT_EQ(sx::ftpCommandOf("mlsd"), FtpCommand::Mlsd);
  EXPECT_EQ(static_cast<int>(FtpCommand::Mlst), sx::kFtpCommandCount - 1);
  EXPECT_EQ(sx::ftpCommandOf("list"), FtpCommand::List);
  EXPECT_EQ(sx::ftpCommandOf("Retr"), FtpCommand::Retr);
  EXPECT_EQ(sx::ftpCommandOf("MYIP"), FtpCommand::Unknown);  // named by HELP, not a command
  EXPECT_EQ(sx::ftpCommandOf("XPWD"), FtpCommand::Unknown);
}

TEST(FtpCommands, AcceptanceByState) {
  // Columns: states 0 to 4.
  const struct {
    FtpCommand command;
    // Indexed by the FtpState number: 0 awaits USER, 1 is logged in, 2 awaits PASS, 3 awaits RNTO,
    // 4 holds a REST offset. Reordering the enum changes the meaning of every row.
    bool accepted[5];
  } cases[] = {
      {FtpCommand::Noop, {true, true, true, true, true}},   {FtpCommand::Quit, {true, true, true, true, true}},
      {FtpCommand::User, {true, true, false, false, false}}, {FtpCommand::Pass, {false, false, true, false, false}},
      {FtpCommand::List, {false, true, false, false, false}}, {FtpCommand::Retr, {false, true, false, false, true}},
      {FtpCommand::Stor, {false, true, false, false, true}}, {FtpCommand::Appe, {false, true, false, false, true}},
      {FtpCommand::Rnto, {false, false, false, true, false}}, {FtpCommand::Rest, {false, true, false, false, false}},
      {FtpCommand::Pasv, {false, true, false, false, true}}, {FtpCommand::Type, {false, true, false, false, true}},
      {FtpCommand::Cwd, {false, true, false, false, false}},
      {FtpCommand::Unknown, {false, false, false, false, false}},
  };
  // The Retr row reads: taken when logged in and again after REST. List is not accepted in state
  // 4, yet executeFtpLine still runs a LIST after REST, with the offset dropped.
  for (const auto& c : cases)
    for (int state = 0; state < 5; ++state)
      EXPECT_EQ(sx::ftpAccepts(c.command, static_cast<FtpState>(state)), c.accepted[state])
          << sx::ftpCommandWord(c.command) << " in state " << state;
}

// A refusal also decides where the dialogue goes on. A known command out of turn ends a half-done
// login or rename, so USER in AwaitingPassword falls back to AwaitingUser, while an unknown word
// leaves a pending rename as it is. Before the login, known and unknown words get the same 530.
TEST(FtpCommands, RefusalsAndTheStateThatFollows) {
  const struct {
    FtpCommand command;
    FtpState state;
    std::string_view reply;
    FtpState next;
  } cases[] = {
      {FtpCommand::Pass, FtpState::AwaitingUser, "530 Not logged in.\r\n", FtpState::AwaitingUser},
      {FtpCommand::Pass, FtpState::LoggedIn, "503 Bad sequence of commands.\r\n", FtpState::LoggedIn},
      {FtpCommand::User, FtpState::AwaitingPassword, "503 Bad sequence of commands.\r\n", FtpState::AwaitingUser},
      {FtpCommand::List, FtpState::AwaitingRenameTarget, "503 Bad sequence of commands.\r\n", FtpState::LoggedIn},
      {FtpCommand::List, FtpState::RestartGiven, "503 Bad sequence of commands.\r\n", FtpState::LoggedIn},
      {FtpCommand::Unknown, FtpState::AwaitingUser, "530 Not logged in.\r\n", FtpState::AwaitingUser},
      {FtpCommand::Unknown, FtpState::AwaitingRenameTarget, "502 Not support Command.\r\n",
       FtpState::AwaitingRenameTarget},
  };
  for (const auto& c : cases) {
    // The state goes in as a constant and the following one comes back in next, so the caller has
    // to store it.
    const sx::FtpRefusal refusal = sx::refuseFtpCommand(c.command, c.state);
    EXPECT_EQ(refusal.reply, c.reply) << sx::ftpCommandWord(c.command);
    EXPECT_EQ(refusal.next, c.next) << sx::ftpCommandWord(c.command);
  }
}

// Blanks and tabs around the word and the argument go, and a carriage return ends the line
// wherever it stands. Blanks inside the argument stay, since file names and passwords may hold
// them, and the word keeps its case.
TEST(FtpCommands, SplittingControlLines) {
  const struct {
    const char* line;
    const char* word;
    const char* argument;
  } cases[] = {
      {"USER kim", "USER", "kim"},
      {"  retr \t  my song.mp3 \t", "retr", "my song.mp3"},
      {"LIST\r", "LIST", ""},
      {"CWD\tfolder", "CWD", "folder"},
      {"STOR a\rgarbage", "STOR", "a"},
      {"PASS  two  blanks", "PASS", "two  blanks"},
  };
  for (const auto& c : cases) {
    const auto split = sx::splitFtpLine(c.line);
    ASSERT_TRUE(split.has_value()) << c.line;
    EXPECT_EQ(split->word, c.word) << c.line;
    EXPECT_EQ(split->argument, c.argument) << c.line;
  }
  // A line without a word gives no value, not an empty word.
  EXPECT_FALSE(sx::splitFtpLine("   "));
  EXPECT_FALSE(sx::splitFtpLine(""));
}

TEST(FtpCommands, ParameterReplies) {
  const struct {
    const char* argument;
    std::string_view type;
  } types[] = {{"I", sx::kFtpOk},         {"A", sx::kFtpOk},         {"A N", sx::kFtpOk},
               {"A T", sx::kFtpBadParameter}, {"A C", sx::kFtpBadParameter}, {"A X", sx::kFtpSyntaxError},
               {"E", sx::kFtpBadParameter}, {"L 8", sx::kFtpBadParameter}, {"i", sx::kFtpSyntaxError},
               {"", sx::kFtpSyntaxError}};
  // Three outcomes are kept apart: a supported value, a known but unsupported one such as "E" or
  // "A T", and anything else, which is a syntax error. Letters count in upper case only, unlike
  // command words.
  for (const auto& c : types) EXPECT_EQ(sx::ftpTypeReply(c.argument), c.type) << c.argument;
  EXPECT_EQ(sx::ftpModeReply("S"), sx::kFtpOk);
  EXPECT_EQ(sx::ftpModeReply("B"), sx::kFtpBadParameter);
  EXPECT_EQ(sx::ftpModeReply("s"), sx::kFtpSyntaxError);
  EXPECT_EQ(sx::ftpStructureReply("F"), sx::kFtpOk);
  EXPECT_EQ(sx::ftpStructureReply("R"), sx::kFtpBadParameter);
  EXPECT_EQ(sx::ftpStructureReply("x"), sx::kFtpSyntaxError);

  // The port is the fifth number times 256 plus the sixth: 4 * 256 + 1 = 1025. Five numbers, port
  // 0 and a number above 255 all give no value.
  EXPECT_EQ(sx::parseFtpPort("127,0,0,1,4,1"), 1025);
  EXPECT_EQ(sx::parseFtpPort("10,1,2,3,200,10"), 200 * 256 + 10);  // another host: only the port counts
  EXPECT_FALSE(sx::parseFtpPort("127,0,0,1,4"));
  EXPECT_FALSE(sx::parseFtpPort("127,0,0,1,0,0"));
  EXPECT_FALSE(sx::parseFtpPort("127,0,0,1,256,1"));

  // Setting a time needs exactly 14 digits, a blank and a path. Thirteen digits, a bare name or
  // digits without a path give no value.
  const auto setting = sx::parseFtpTimeSetting("20261221140559 share/a.mp3");
  ASSERT_TRUE(setting.has_value());
  EXPECT_EQ(setting->year, 2026);
  EXPECT_EQ(setting->second, 59);
  EXPECT_EQ(setting->path, "share/a.mp3");
  EXPECT_FALSE(sx::parseFtpTimeSetting("share/a.mp3"));
  EXPECT_FALSE(sx::parseFtpTimeSetting("2026122114055 share/a.mp3"));
  EXPECT_FALSE(sx::parseFtpTimeSetting("20261221140559"));
}

// A leading slash starts from the root, anything else from the current folder. Climbing above the
// root is refused: from \Music, "../../etc" reaches the root with the first ".." and would leave
// it with the second. Device names, trailing dots or blanks and ":" are refused because Windows
// gives such names a meaning of their own.
TEST(FtpPaths, NormalisingArguments) {
  const struct {
    const char* current;
    const char* argument;
    const char* path;  // nullptr: not allowed
  } cases[] = {
      {"\\", "", "\\"},
      {"\\Music", ".", "\\Music"},
      {"\\Music", "-la", "\\Music"},
      {"\\Music", "Pop/New", "\\Music\\Pop\\New"},
      {"\\Music\\Pop", "..", "\\Music"},
      {"\\", "..", "\\"},  // CDUP at the root stays there
      {"\\Music\\Pop", "/", "\\"},
      {"\\Music\\Pop", "/Video/", "\\Video"},
      {"\\Music", "a/./b//c", "\\Music\\a\\b\\c"},
      {"\\Music", "a/../b", "\\Music\\b"},
      {"\\Music", "../../etc", nullptr},
      {"\\Music", "/../x", nullptr},
      {"\\Music", "C:x", nullptr},
      {"\\Music", "CON", nullptr},
      {"\\Music", "nul.txt", nullptr},
      {"\\Music", "...", nullptr},
      {"\\Music", "name.", nullptr},
      {"\\Music", "name ", nullptr},  // the line's own blanks are trimmed before; a name cannot end in one
      {"\\Music", "a.mp3::$DATA", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> path = sx::ftpVirtualPath(c.current, c.argument);
    // value_or turns an unexpected refusal into a readable mismatch. The other branch may read
    // *path in its message, since that is evaluated only when the check fails, and then there is a
    // value.
    if (c.path)
      EXPECT_EQ(path.value_or("<refused>"), c.path) << c.current << " + " << c.argument;
    else
      EXPECT_FALSE(path.has_value()) << c.current << " + " << c.argument << " gave " << *path;
  }
  EXPECT_FALSE(sx::ftpVirtualPath("\\", std::string(300, 'a')));
  EXPECT_EQ(sx::ftpDisplayPath("\\"), "/");
  EXPECT_EQ(sx::ftpDisplayPath("\\Music\\가요"), "/Music/가요");
  // The depth counts the names below the root.
  EXPECT_EQ(sx::ftpPathDepth("\\"), 0);
  EXPECT_EQ(sx::ftpPathDepth("\\Music"), 1);
  EXPECT_EQ(sx::ftpPathDepth("\\Music\\a.mp3"), 2);
}

TEST(FtpReplies, ValuesAndGreeting) {
  EXPECT_EQ(sx::ftpSizeReply(5000000000ull), "213 5000000000\r\n");
  EXPECT_EQ(sx::ftpTimeReply(2026, 1, 2, 3, 4, 5), "213 20260102030405\r\n");
  const unsigned char address[4] = {127, 0, 0, 1};
  // The port goes out as two bytes: 721 = 2 * 256 + 209.
  EXPECT_EQ(sx::ftpPassiveReply(address, 721), "227 Entering Passive Mode (127,0,0,1,2,209).\r\n");
  EXPECT_EQ(sx::ftpExtendedPassiveReply(40721), "229 Entering Extended Passive Mode (|||40721|).\r\n");
  // The percent signs must come back unchanged, so a client's path may not be used as a format
  // string.
  EXPECT_EQ(sx::ftpNotFoundReply("/Music/%s%n"), "550 '/Music/%s%n' is not Found.\r\n");
  EXPECT_EQ(sx::ftpCurrentDirectoryReply("/"), "257 \"/\" is current directory.\r\n");
  EXPECT_EQ(sx::ftpFileErrorReply(sx::FtpFileError::Create, "D:\\up\\a.mp3"), "551 Create error 'D:\\up\\a.mp3'.\r\n");
  EXPECT_EQ(sx::ftpSeekFailedReply("D:\\a", 99), "551 Cannot seek file 'D:\\a' to offset 99.\r\n");
  EXPECT_EQ(sx::ftpGreeting(""), "220 Welcome to Ftp Service.\r\n");
  // Only the first line of a greeting is sent; a client would take a second one for another reply.
  EXPECT_EQ(sx::ftpGreeting("어서 오세요\r\n두번째 줄\r\n"), "220 어서 오세요\r\n");
  EXPECT_EQ(sx::ftpGreeting("한 줄"), "220 한 줄\r\n");
  EXPECT_EQ(sx::ftpGreeting("첫 줄\n둘째 줄"), "220 첫 줄\r\n");
}

// Standard clients wait on a reply line that ends in a line feed alone.
TEST(FtpReplies, EveryLineEndsInCarriageReturnAndLineFeed) {
  const unsigned char address[4] = {127, 0, 0, 1};
  const std::string replies[] = {
      std::string(sx::kFtpFeatures), std::string(sx::kFtpHelp), std::string(sx::kFtpOk),
      std::string(sx::kFtpClosedData), std::string(sx::kFtpNameNotAllowed), sx::ftpSizeReply(7),
      sx::ftpTimeReply(2026, 1, 2, 3, 4, 5), sx::ftpPassiveReply(address, 721), sx::ftpCreatedReply("/a"),
      sx::ftpSeekFailedReply("D:\\a", 1), sx::ftpFileErrorReply(sx::FtpFileError::Read, "D:\\a"),
      sx::ftpGreeting(""), sx::ftpGreeting("줄\n다음"),
  };
  for (const std::string& text : replies) {
    // A text shorter than two bytes would make the substr below start out of range and throw.
    ASSERT_GE(text.size(), 2u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
    // Looks at each line feed inside the text too, as the feature and help replies may hold
    // several lines.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << text;
  }
}

TEST(FtpListing, WindowsLayout) {
  sx::FolderEntry folder;
  folder.name = "가요";
  folder.isFolder = true;
  sx::FolderEntry file;
  file.name = "a b.mp3";
  file.size = 5000000000ll;
  const sx::CalendarTime morning{2026, 12, 21, 0, 7, 0, 1};
  const sx::CalendarTime noon{2009, 3, 4, 12, 30, 0, 3};
  const sx::CalendarTime evening{2009, 3, 4, 23, 59, 0, 3};
  // The clock has twelve hours: 0:07 is 12:07AM, 12:30 is 12:30PM and 23:59 is 11:59PM.
  EXPECT_EQ(sx::ftpListLine(folder, morning), "12-21-26  12:07AM       <DIR>          가요\n");
  EXPECT_EQ(sx::ftpListLine(file, noon), "03-04-09  12:30PM           5000000000 a b.mp3\n");
  EXPECT_EQ(sx::ftpListLine(file, evening).substr(0, 17), "03-04-09  11:59PM");
  file.attributes = sx::kAttrHidden;
  // Hiding is a separate question from formatting: ftpNameLine still writes a hidden entry, so
  // whoever lists a folder has to ask ftpListShows first.
  EXPECT_FALSE(sx::ftpListShows(file));
  EXPECT_EQ(sx::ftpNameLine(file), "a b.mp3\n");
}

// MLSD's facts: the time in UTC, a size for files only.
TEST(FtpListing, MachineFacts) {
  sx::FolderEntry file;
  file.name = "a b.mp3";
  file.size = 5000000000ll;
  file.writeTime = 134117966450000000ull;  // 2026-01-02 03:04:05 UTC
  // The copy keeps the file's size, so the missing size in its line comes from isFolder alone.
  sx::FolderEntry folder = file;
  folder.name = "가요";
  folder.isFolder = true;
  EXPECT_EQ(sx::ftpFactsLine(file), "type=file;size=5000000000;modify=20260102030405; a b.mp3\r\n");
  EXPECT_EQ(sx::ftpFactsLine(folder), "type=dir;modify=20260102030405; 가요\r\n");
  // The facts line begins with a blank, which keeps clients from reading it as a reply code; the
  // last line has "250 " without the dash and ends the reply.
  EXPECT_EQ(sx::ftpFactsReply("type=dir; ", "/"), "250-Listing /\r\n type=dir; /\r\n250 End\r\n");
}

}  // namespace
