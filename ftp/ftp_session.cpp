#include "ftp/ftp_session.h"

#include <optional>

#include "core/cp949.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/strings.h"
#include "ftp/ftp_listing.h"
#include "ftp/ftp_names.h"
#include "ftp/ftp_paths.h"
#include "ftp/ftp_replies.h"
#include "serving/password_hash.h"
#include "serving/user_store.h"

namespace sx {

namespace {

// A path argument mapped for the session's user.
struct FtpTarget {
  std::string virtualPath;
  // May be empty after a successful mapping: such a place has no folder on disk, and mapTarget
  // counts it as a folder.
  std::string physical;
  uint32_t rights = 0;
  PathKind kind = PathKind::Absent;
  int depth = 0;

  std::string display() const { return ftpDisplayPath(virtualPath); }
  // Changing commands work only inside a share: its root is never removed, renamed or replaced.
  bool insideShare() const { return depth >= 2; }
  // Cuts the physical path at its last backslash: "D:\pub\a.txt" gives "D:\pub". Without a
  // backslash the result is empty.
  std::string holdingFolder() const {
    const size_t slash = physical.rfind('\\');
    return slash == std::string::npos ? std::string() : physical.substr(0, slash);
  }
};

// Resolves the argument against the current directory first, then asks the user store where that
// virtual path lies for this user. Either step can refuse, and both refusals come back as nullopt.
// A path that is allowed but does not exist still succeeds, with kind Absent, so callers must
// check kind themselves.
std::optional<FtpTarget> mapTarget(const FtpSession& session, const FtpContext& context, std::string_view argument) {
  std::optional<std::string> virtualPath = ftpVirtualPath(session.currentDirectory, argument);
  if (!virtualPath) return std::nullopt;
  FtpTarget target;
  target.virtualPath = *virtualPath;
  target.depth = ftpPathDepth(target.virtualPath);
  // Drops the leading backslash, as mapFtpPath is given the path relative to the virtual root. The
  // virtual path must not be empty here, since substr(1) would then throw.
  const std::string_view relative = std::string_view(target.virtualPath).substr(1);
  if (!context.users.mapFtpPath(session.user, relative, target.physical, target.rights)) return std::nullopt;
  target.kind = target.physical.empty() ? PathKind::Folder : pathKindOf(target.physical);
  return target;
}

// Accepts decimal digits only, so an empty text, a sign or a space gives nullopt.
std::optional<int64_t> parseOffset(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tests before multiplying, because signed overflow is undefined. With value
    // 922337203685477580 a next digit 7 passes and gives exactly INT64_MAX, while 8 lowers the
    // limit to 922337203685477579 and is refused.
    if (value > (INT64_MAX - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The transfer commands, and words this server does not know, which clients send after PASV
// for a listing of their own (MLSD).
bool takesDataConnection(FtpCommand command) {
  switch (command) {
    case FtpCommand::Nlst:
    case FtpCommand::List:
    case FtpCommand::Mlsd:
    case FtpCommand::Retr:
    case FtpCommand::Stor:
    case FtpCommand::Appe:
    case FtpCommand::Unknown: return true;
    default: return false;
  }
}

// The bytes a file holds now; 0 when it is not there yet.
int64_t existingSize(const std::string& physical, PathKind kind) {
  if (kind != PathKind::File) return 0;
  const std::optional<FileEntryFacts> facts = fileEntryFacts(physical);
  return facts ? static_cast<int64_t>(facts->size) : 0;
}

FtpStep reply(std::string_view text, FtpAction action = FtpAction::None) { return FtpStep{std::string(text), action}; }

class Executor {
 public:
  Executor(FtpSession& session, const FtpContext& context) : s_(session), c_(context) {}

  FtpStep run(FtpCommand command, const std::string& argument);

 private:
  // Maps the argument and keeps it as the session's target; nothing (553) when not allowed.
  std::optional<FtpTarget> target(std::string_view argument) {
    std::optional<FtpTarget> t = mapTarget(s_, c_, argument);
    // The session's target and rights change as soon as the mapping succeeds, even if the command
    // is refused afterwards. When the mapping fails they keep their former values.
    if (t) {
      s_.target = t->physical;
      s_.rights = t->rights;
    }
    return t;
  }

  FtpStep changeDirectory(std::string_view argument);
  FtpStep makeFolder(std::string_view argument);
  FtpStep removeFolderCommand(std::string_view argument);
  FtpStep transfer(FtpCommand command, std::string_view argument);
  FtpStep deleteFile(std::string_view argument);
  FtpStep renameFrom(std::string_view argument);
  FtpStep renameTo(std::string_view argument);
  FtpStep size(std::string_view argument);
  FtpStep modificationTime(std::string_view argument);
  FtpStep options(std::string_view argument);
  FtpStep facts(std::string_view argument);

  FtpSession& s_;
  const FtpContext& c_;
};

FtpStep Executor::changeDirectory(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t) return reply(kFtpNameNotAllowed);
  if (t->kind != PathKind::Folder) return reply(ftpNotFoundReply(t->display()));
  // Stores the virtual path, not the physical one, so later relative arguments resolve against it.
  // A refused change leaves the directory as it was.
  s_.currentDirectory = t->virtualPath;
  return reply(kFtpActionOk);
}

FtpStep Executor::makeFolder(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t || !t->insideShare()) return reply(kFtpNameNotAllowed);
  if ((t->rights & kFtpCreateFolders) == 0) return reply(kFtpPermissionDenied);
  if (!createFolder(t->physical)) return reply(ftpNotFoundReply(t->display()));
  return reply(ftpCreatedReply(t->display()));
}

FtpStep Executor::removeFolderCommand(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t || !t->insideShare()) return reply(kFtpNameNotAllowed);
  if (t->kind != PathKind::Folder) return reply(ftpNotFoundReply(t->display()));
  if ((t->rights & kFtpDeleteFolders) == 0) return reply(kFtpPermissionDenied);
  // Deleting a whole tree also deletes files, so it needs the right for files as well as the one
  // for folders. With the folder right alone, only the single folder is tried, and a failure is
  // answered as a denied permission.
  const bool removed =
      (t->rights & kFtpDeleteFiles) ? treeOperation(t->physical, {}, TreeKind::Delete) : static_cast<bool>(removeFolder(t->physical));
  return reply(removed ? kFtpActionOk : kFtpPermissionDenied);
}

FtpStep Executor::transfer(FtpCommand command, std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t) return reply(kFtpNameNotAllowed);
  FtpStep step{std::string(), FtpAction::Transfer, command};
  switch (command) {
    case FtpCommand::Nlst:
    case FtpCommand::List:
    case FtpCommand::Mlsd:
      if (t->kind != PathKind::Folder) return reply(ftpNotFoundReply(t->display()));
      if ((t->rights & kFtpViewFolders) == 0) return reply(kFtpPermissionDenied);
      return step;
    case FtpCommand::Retr:
      if (t->kind != PathKind::File) return reply(ftpNotFoundReply(t->display()));
      if ((t->rights & kFtpDownload) == 0) return reply(kFtpPermissionDenied);
      return step;
    default:  // STOR, APPE: a new or existing file inside a share, never a folder
      if (!t->insideShare()) return reply(kFtpNameNotAllowed);
      if (t->kind == PathKind::Folder || pathKindOf(t->holdingFolder()) != PathKind::Folder)
        return reply(ftpNotFoundReply(t->display()));
      if ((t->rights & kFtpUpload) == 0) return reply(kFtpPermissionDenied);
      // Writing from beyond the end would leave a hole of zeros the client never sent.
      if (s_.state == FtpState::RestartGiven && s_.restartOffset > existingSize(t->physical, t->kind)) {
        endFtpTransfer(s_);  // the offset is used up as by a transfer
        return reply(kFtpRestartBeyondEnd);
      }
      return step;
  }
}

FtpStep Executor::deleteFile(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t || !t->insideShare()) return reply(kFtpNameNotAllowed);
  if ((t->rights & kFtpDeleteFiles) == 0) return reply(kFtpPermissionDenied);
  if (t->kind != PathKind::File || !removeFile(t->physical)) return reply(ftpNotFoundReply(t->display()));
  return reply(kFtpActionOk);
}

FtpStep Executor::renameFrom(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t || !t->insideShare()) return reply(kFtpNameNotAllowed);
  if (t->kind == PathKind::Absent) return reply(ftpNotFoundReply(t->display()));
  // Kept apart from the session's target and rights, because the mapping done by RNTO overwrites
  // those with the new name's.
  s_.renameSource = t->physical;
  s_.renameSourceVirtual = t->virtualPath;
  s_.renameSourceRights = t->rights;
  s_.renameSourceIsFolder = t->kind == PathKind::Folder;
  s_.state = FtpState::AwaitingRenameTarget;
  return reply(kFtpPending);
}

FtpStep Executor::renameTo(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t || !t->insideShare()) return reply(kFtpNameNotAllowed);
  // A rename counts as an upload at the new place and a deletion at the old one, so it needs
  // kFtpUpload there and the matching delete right from RNFR here.
  const uint32_t sourceRight = s_.renameSourceIsFolder ? kFtpDeleteFolders : kFtpDeleteFiles;
  if ((t->rights & kFtpUpload) == 0 || (s_.renameSourceRights & sourceRight) == 0)
    return reply(kFtpPermissionDenied);
  // Set before the move is tried, so a failed move also ends the rename and the client has to send
  // RNFR again. The refusals above leave the state untouched.
  s_.state = FtpState::LoggedIn;
  const std::string sourceDisplay = ftpDisplayPath(s_.renameSourceVirtual);
  // A move never replaces what is already there.
  if (t->kind != PathKind::Absent || !moveFile(s_.renameSource, t->physical))
    return reply(ftpCannotRenameReply(sourceDisplay));
  return reply(kFtpActionOk);
}

FtpStep Executor::size(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t) return reply(kFtpNameNotAllowed);
  File file;
  if (t->kind != PathKind::File || !file.open(t->physical, File::Mode::Read))
    return reply(ftpNotFoundReply(t->display()));
  const int64_t bytes = file.size();
  // Must come before the cast: -1 would turn into 18446744073709551615 and be reported as a size.
  if (bytes < 0) return reply(ftpNotFoundReply(t->display()));
  return reply(ftpSizeReply(static_cast<uint64_t>(bytes)));
}

FtpStep Executor::modificationTime(std::string_view argument) {
  // MDTM has two forms. If the argument parses as a time followed by a path, the file's time is
  // set; otherwise the whole argument is taken as a path and its time is reported.
  const std::optional<FtpTimeSetting> setting = parseFtpTimeSetting(argument);
  std::optional<FtpTarget> t = target(setting ? std::string_view(setting->path) : argument);
  if (!t) return reply(kFtpNameNotAllowed);
  if (setting) {
    if (!t->insideShare()) return reply(kFtpNameNotAllowed);
    if ((t->rights & kFtpUpload) == 0) return reply(kFtpPermissionDenied);
    if (t->kind != PathKind::File) return reply(ftpNotFoundReply(t->display()));
    CalendarTime local;
    local.year = setting->year;
    local.month = setting->month;
    local.day = setting->day;
    local.hour = setting->hour;
    local.minute = setting->minute;
    local.second = setting->second;
    uint64_t fileTime = 0;
    // The client's time is read as local time, and the report below converts back to local, so a
    // time that was set reads back the same way.
    if (!fileTimeOfLocal(local, fileTime) || !setFileWriteTime(t->physical, fileTime))
      return reply(ftpCannotSetTimeReply(t->display()));
    return reply(kFtpActionOk);
  }
  uint64_t fileTime = 0;
  CalendarTime local;
  if (t->kind != PathKind::File || !fileWriteTime(t->physical, fileTime) || !localCalendarTime(fileTime, local))
    return reply(ftpNotFoundReply(t->display()));
  return reply(ftpTimeReply(local.year, local.month, local.day, local.hour, local.minute, local.second));
}

// MLST: the facts of one file or folder on the control connection.
FtpStep Executor::facts(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t) return reply(kFtpNameNotAllowed);
  if (t->kind == PathKind::Absent) return reply(ftpNotFoundReply(t->display()));
  if (t->physical.empty()) return reply(ftpFactsReply("type=dir; ", t->display()));  // the list of shares
  FolderEntry entry;
  entry.isFolder = t->kind == PathKind::Folder;
  if (!fileWriteTime(t->physical, entry.writeTime)) return reply(ftpNotFoundReply(t->display()));
  if (!entry.isFolder) {
    File file;
    if (!file.open(t->physical, File::Mode::Read) || (entry.size = file.size()) < 0)
      return reply(ftpNotFoundReply(t->display()));
  }
  return reply(ftpFactsReply(ftpFacts(entry), t->display()));
}

// OPTS UTF8 ON or OFF; the names of files stay CP949, the session converts them.
FtpStep Executor::options(std::string_view argument) {
  const size_t gap = argument.find_first_of(" \t");
  const std::string_view option = argument.substr(0, gap);
  const std::string_view value = gap == std::string_view::npos ? std::string_view() : trimmed(argument.substr(gap));
  if (!equalsNoCase(option, "UTF8") && !equalsNoCase(option, "UTF-8")) return reply(kFtpBadParameter);
  if (value.empty() || equalsNoCase(value, "ON")) {
    s_.utf8Names = true;
  } else if (equalsNoCase(value, "OFF")) {
    s_.utf8Names = false;
  } else {
    return reply(kFtpSyntaxError);
  }
  return reply(kFtpOk);
}

FtpStep Executor::run(FtpCommand command, const std::string& argument) {
  switch (command) {
    case FtpCommand::Noop: return reply(kFtpOk);
    case FtpCommand::Quit: return reply(kFtpClosingControl, FtpAction::Close);
    case FtpCommand::Rein:
      s_.state = FtpState::AwaitingUser;
      s_.user.clear();
      return reply(kFtpOk, FtpAction::DropPassive);
    case FtpCommand::Syst: return reply(kFtpSystem);
    case FtpCommand::Feat: return reply(kFtpFeatures);
    case FtpCommand::Help: return reply(kFtpHelp);
    case FtpCommand::User:
      if (argument.empty()) return reply(kFtpSyntaxError);
      s_.user = argument.substr(0, 15);
      s_.state = FtpState::AwaitingPassword;
      return reply(kFtpNeedPassword);
    case FtpCommand::Pass:
      if (argument.empty()) return reply(kFtpSyntaxError);
      if (checkFtpLogin(c_, s_.user, argument)) {
        s_.state = FtpState::LoggedIn;
        s_.currentDirectory = "\\";  // a new login may be another user with other shares
        return reply(kFtpLoggedIn);
      }
      s_.state = FtpState::AwaitingUser;
      return reply(kFtpNotLoggedIn);
    case FtpCommand::Mode: return reply(ftpModeReply(argument));
    case FtpCommand::Type: return reply(ftpTypeReply(argument));
    case FtpCommand::Stru: return reply(ftpStructureReply(argument));
    case FtpCommand::Pasv: return FtpStep{std::string(), FtpAction::OpenPassive, FtpCommand::Pasv};
    case FtpCommand::Epsv:
      // Only IPv4; "EPSV ALL" promises no PORT or PASV, which changes nothing here.
      if (equalsNoCase(argument, "ALL")) return reply(kFtpOk);
      if (!argument.empty() && argument != "1") return reply(kFtpOnlyIpv4);
      return FtpStep{std::string(), FtpAction::OpenPassive, FtpCommand::Epsv};
    case FtpCommand::Port: {
      if (s_.passiveOpen) return reply(kFtpNoDataConnection);
      const std::optional<int> port = parseFtpPort(argument);
      if (!port) return reply(kFtpSyntaxError);
      s_.activePort = *port;
      return reply(kFtpOk);
    }
    case FtpCommand::Pwd: return reply(ftpCurrentDirectoryReply(ftpDisplayPath(s_.currentDirectory)));
    case FtpCommand::Cwd: return changeDirectory(argument);
    case FtpCommand::Cdup: return changeDirectory("..");
    case FtpCommand::Mkd: return makeFolder(argument);
    case FtpCommand::Rmd: return removeFolderCommand(argument);
    case FtpCommand::Nlst:
    case FtpCommand::List:
    case FtpCommand::Mlsd:
    case FtpCommand::Retr:
    case FtpCommand::Stor:
    case FtpCommand::Appe: return transfer(command, argument);
    case FtpCommand::Mlst: return facts(argument);
    case FtpCommand::Rest: {
      const std::optional<int64_t> offset = parseOffset(argument);
      if (!offset) return reply(kFtpSyntaxError);
      s_.restartOffset = *offset;
      s_.state = FtpState::RestartGiven;
      return reply(kFtpPending);
    }
    case FtpCommand::Dele: return deleteFile(argument);
    case FtpCommand::Rnfr: return renameFrom(argument);
    case FtpCommand::Rnto: return renameTo(argument);
    case FtpCommand::Size: return size(argument);
    case FtpCommand::Mdtm: return modificationTime(argument);
    case FtpCommand::Opts: return options(argument);
    case FtpCommand::Unknown: break;
  }
  return reply(kFtpNotSupported);
}

}  // namespace

bool checkFtpLogin(const FtpContext& context, std::string_view user, std::string_view password) {
  const std::optional<UserAccount> account = context.users.findUser(user);
  if (!account || (account->rights & kRightFtp) == 0) return false;
  if (!accountUsable(*account, context.today)) return false;
  if (account->id == "anonymous") return true;
  return context.users.guardedPasswordMatches(account->id, account->passwordHash, password, context.address);
}

FtpStep executeFtpLine(FtpSession& session, const FtpContext& context, std::string_view line) {
  const std::optional<FtpLine> split = splitFtpLine(line);
  if (!split) return {};
  const FtpCommand command = ftpCommandOf(split->word);
  session.command = command;
  // A restart offset waits only for its transfer (and the commands that set one up); any other
  // command drops it and runs as usual.
  if (session.state == FtpState::RestartGiven && !ftpAccepts(command, FtpState::RestartGiven)) {
    session.state = FtpState::LoggedIn;
    session.restartOffset = 0;
  }
  FtpStep step;
  std::optional<std::string> argument = split->argument;
  if (session.utf8Names) argument = ftpNameFromUtf8(split->argument);
  if (!ftpAccepts(command, session.state)) {
    const FtpRefusal refusal = refuseFtpCommand(command, session.state);
    session.state = refusal.next;
    step = reply(refusal.reply);
  } else if (!argument) {
    step = reply(kFtpNameNotAllowed);  // not UTF-8, or a name CP949 cannot hold
  } else {
    step = Executor(session, context).run(command, *argument);
  }
  if (session.utf8Names) step.reply = ftpNameToUtf8(step.reply);
  // A data command that gets no transfer may already have its connection queued on the passive
  // listener; dropping the listener discards it, so the next transfer never takes that one.
  if (session.passiveOpen && step.action == FtpAction::None && takesDataConnection(command)) {
    step.action = FtpAction::DropPassive;
    session.passiveOpen = false;
  }
  return step;
}

// Executor::transfer leaves the state alone, so after REST the session would stay in RestartGiven
// with its old offset if this were not called.
void endFtpTransfer(FtpSession& session) {
  session.restartOffset = 0;
  session.state = FtpState::LoggedIn;
}

}  // namespace sx
