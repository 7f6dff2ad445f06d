// One FTP control connection without its sockets: the state, the current directory and what
// each command line does. The server sends the reply and carries out the action it names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/time_text.h"
#include "ftp/ftp_commands.h"

namespace sx {

class UserStore;

struct FtpSession {
  FtpState state = FtpState::AwaitingUser;
  FtpCommand command = FtpCommand::Noop;  // the last command executed
  std::string user;                       // at most 15 bytes
  std::string currentDirectory = "\\";
  std::string target;                     // physical path of the last path argument
  uint32_t rights = 0;                    // of the folder that path mapped to
  std::string renameSource, renameSourceVirtual;
  uint32_t renameSourceRights = 0;
  bool renameSourceIsFolder = false;
  int64_t restartOffset = 0;
  int activePort = 0;                     // from PORT; 0 until given
  bool passiveOpen = false;               // the server has a passive listener for it
  bool utf8Names = false;                 // OPTS UTF8 ON: names go both ways in UTF-8
};

enum class FtpAction {
  None,
  Close,         // after the reply
  OpenPassive,   // open the passive listener if there is none, then answer 227 (229 for EPSV) or 425
  DropPassive,   // close the passive listener, then send the reply
  Transfer,      // run the data transfer of FtpStep::transfer on FtpSession::target
};

struct FtpStep {
  std::string reply;  // empty: nothing to send yet
  FtpAction action = FtpAction::None;
  FtpCommand transfer = FtpCommand::Unknown;  // NLST, LIST, MLSD, RETR, STOR or APPE; PASV or EPSV
};

struct FtpContext {
  const UserStore& users;
  CalendarTime today;   // local, for expiry
  std::string address = {};  // the client's, dotted: wrong passwords from it are slowed
};

// The account exists, is not expired and carries the FTP right; "anonymous" takes any password.
bool checkFtpLogin(const FtpContext& context, std::string_view user, std::string_view password);

// One control line (without its line feed).
FtpStep executeFtpLine(FtpSession& session, const FtpContext& context, std::string_view line);

// The session has passed USER and PASS (and not gone back with REIN or a new USER).
inline bool ftpLoggedIn(const FtpSession& session) {
  return session.state != FtpState::AwaitingUser && session.state != FtpState::AwaitingPassword;
}

// After any data transfer: no restart offset, logged in.
void endFtpTransfer(FtpSession& session);

}  // namespace sx
