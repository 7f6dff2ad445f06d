#include "ftp/ftp_session.h"

#include <optional>

#include "core/files.h"
#include "core/fsys.h"
#include "ftp/ftp_paths.h"
#include "ftp/ftp_replies.h"
#include "serving/password_hash.h"
#include "serving/user_store.h"

namespace sx {

namespace {

// A path argument mapped for the session's user.
struct FtpTarget {
  std::string virtualPath;
  std::string physical;
  uint32_t rights = 0;
  PathKind kind = PathKind::Absent;
  int depth = 0;

  std::string display() const { return ftpDisplayPath(virtualPath); }
  // Changing commands work only inside a share: its root is never removed, renamed or replaced.
  bool insideShare() const { return depth >= 2; }
  std::string holdingFolder() const {
    const size_t slash = physical.rfind('\\');
    return slash == std::string::npos ? std::string() : physical.substr(0, slash);
  }
};

std::optional<FtpTarget> mapTarget(const FtpSession& session, const FtpContext& context, std::string_view argument) {
  std::optional<std::string> virtualPath = ftpVirtualPath(session.currentDirectory, argument);
  if (!virtualPath) return std::nullopt;
  FtpTarget target;
  target.virtualPath = *virtualPath;
  target.depth = ftpPathDepth(target.virtualPath);
  const std::string_view relative = std::string_view(target.virtualPath).substr(1);
  if (!context.users.mapFtpPath(session.user, relative, target.physical, target.rights)) return std::nullopt;
  target.kind = target.physical.empty() ? PathKind::Folder : pathKindOf(target.physical);
  return target;
}

std::optional<int64_t> parseOffset(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (INT64_MAX - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The bytes a file holds now; 0 when it is not there yet.
int64_t existingSize(const std::string& physical, PathKind kind) {
  if (kind != PathKind::File) return 0;
  const std::optional<FileEntryFacts> facts = fileEntryFacts(physical);
  return facts ? static_cast<int64_t>(facts->size) : 0;
}

bool isDataCommand(FtpCommand command) {
  return command == FtpCommand::Nlst || command == FtpCommand::List || command == FtpCommand::Retr ||
         command == FtpCommand::Stor || command == FtpCommand::Appe;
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

  FtpSession& s_;
  const FtpContext& c_;
};

FtpStep Executor::changeDirectory(std::string_view argument) {
  std::optional<FtpTarget> t = target(argument);
  if (!t) return reply(kFtpNameNotAllowed);
  if (t->kind != PathKind::Folder) return reply(ftpNotFoundReply(t->display()));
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
  const uint32_t sourceRight = s_.renameSourceIsFolder ? kFtpDeleteFolders : kFtpDeleteFiles;
  if ((t->rights & kFtpUpload) == 0 || (s_.renameSourceRights & sourceRight) == 0)
    return reply(kFtpPermissionDenied);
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
  if (bytes < 0) return reply(ftpNotFoundReply(t->display()));
  return reply(ftpSizeReply(static_cast<uint64_t>(bytes)));
}

FtpStep Executor::modificationTime(std::string_view argument) {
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
    case FtpCommand::Pasv: return reply("", FtpAction::OpenPassive);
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
    case FtpCommand::Retr:
    case FtpCommand::Stor:
    case FtpCommand::Appe: return transfer(command, argument);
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
    case FtpCommand::Unknown: break;
  }
  return reply(kFtpNotSupported);
}

}  // namespace

bool checkFtpLogin(const FtpContext& context, std::string_view user, std::string_view password) {
  const std::optional<UserAccount> account = context.users.findUser(user);
  if (!account || (account->rights & kRightFtp) == 0) return false;
  if (!accountUsable(*account, context.today)) return false;
  return account->id == "anonymous" || passwordMatches(account->passwordHash, password);
}

FtpStep executeFtpLine(FtpSession& session, const FtpContext& context, std::string_view line) {
  const std::optional<FtpLine> split = splitFtpLine(line);
  if (!split) return {};
  const FtpCommand command = ftpCommandOf(split->word);
  session.command = command;
  FtpStep step;
  if (!ftpAccepts(command, session.state)) {
    const FtpRefusal refusal = refuseFtpCommand(command, session.state);
    session.state = refusal.next;
    step = reply(refusal.reply);
  } else {
    step = Executor(session, context).run(command, split->argument);
  }
  // A refused data command drops the passive listener with the connection the client may have
  // queued on it already, so that no later transfer takes that stale connection for its own.
  if (isDataCommand(command) && step.action == FtpAction::None && session.passiveOpen)
    step.action = FtpAction::DropPassive;
  return step;
}

void endFtpTransfer(FtpSession& session) {
  session.restartOffset = 0;
  session.state = FtpState::LoggedIn;
}

}  // namespace sx
