// The FTP command table, which commands each connection state accepts, and the split of a
// received control line into its command word and argument.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sx {

enum class FtpState : uint8_t {
  AwaitingUser = 0,
  LoggedIn = 1,
  AwaitingPassword = 2,
  AwaitingRenameTarget = 3,
  RestartGiven = 4,
};

enum class FtpCommand : uint8_t {
  Noop, Quit, Rein, Syst, Feat, Help, User, Pass, Mode, Type, Stru, Pasv, Port, Pwd, Cwd, Cdup, Mkd, Rmd,
  Nlst, List, Retr, Stor, Appe, Rest, Dele, Rnfr, Rnto, Size, Mdtm, Opts, Epsv, Mlsd, Mlst,
  Unknown = 255,
};

constexpr int kFtpCommandCount = 33;

// The table's word for a command ("NOOP" ...); "" for Unknown.
std::string_view ftpCommandWord(FtpCommand command);
// The command of a word, letters a to z taken as capitals; Unknown when the table has none.
FtpCommand ftpCommandOf(std::string_view word);
bool ftpAccepts(FtpCommand command, FtpState state);

// One control line (the text before its line feed, cut at its first carriage return): the word
// after leading blanks, ending at the first byte of 32 or less, whose next byte is dropped; the
// argument is the rest with blanks and tabs trimmed at both ends. Nothing for an empty word.
struct FtpLine {
  std::string word;
  std::string argument;
};
std::optional<FtpLine> splitFtpLine(std::string_view line);

// What a command that its state does not accept is answered, and the state that follows.
struct FtpRefusal {
  std::string_view reply;
  FtpState next;
};
FtpRefusal refuseFtpCommand(FtpCommand command, FtpState state);

// MODE, TYPE and STRU: 200, 504 or 501 by their argument.
std::string_view ftpModeReply(std::string_view argument);
std::string_view ftpTypeReply(std::string_view argument);
std::string_view ftpStructureReply(std::string_view argument);

// PORT's six numbers: the port from the fifth and sixth (the host part is never used). Nothing
// unless there are six numbers of 0 to 255 and the port is not 0.
std::optional<int> parseFtpPort(std::string_view argument);

// MDTM with a time: 14 digits, blanks, then the path. Nothing when the argument is only a path.
struct FtpTimeSetting {
  int year, month, day, hour, minute, second;
  std::string path;
};
std::optional<FtpTimeSetting> parseFtpTimeSetting(std::string_view argument);

}  // namespace sx
