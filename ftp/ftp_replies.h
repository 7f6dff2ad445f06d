// The FTP server's replies, exactly as sent: every line ends with a single line feed, and the
// spelling clients have seen for years stays as it is.
#pragma once
#include <string>
#include <string_view>

namespace sx {

constexpr std::string_view kFtpOpening = "150 Openning data connection.\n";
constexpr std::string_view kFtpOk = "200 Command OK.\n";
constexpr std::string_view kFtpFeatures = "211-Extensions supported:\n REST STREAM\n MDTM\n SIZE\n211 End\n";
constexpr std::string_view kFtpHelp =
    "214-Commands recognized:\n NOOP QUIT REIN SYST FEAT HELP USER PASS\n MODE TYPE STRU PASV PORT PWD  CWD  CDUP\n"
    " MKD  RMD  NLST LIST RETR STOR APPE REST\n DELE RNFR RNTO SIZE MDTM MYIP\n214 End\n";
constexpr std::string_view kFtpSystem = "215 Windows_NT version 5.0\n";
constexpr std::string_view kFtpWelcome = "220 Welcome to Ftp Service.\n";
constexpr std::string_view kFtpClosingControl = "221 Closed control connection.\n";
constexpr std::string_view kFtpClosedData = "226 Closed data connection.\n";
constexpr std::string_view kFtpLoggedIn = "230 User logged in, proceed.\n";
constexpr std::string_view kFtpActionOk = "250 Requested file action OK.\n";
constexpr std::string_view kFtpNeedPassword = "331 User name OK, need password.\n";
constexpr std::string_view kFtpPending = "350 Requested file action pending further information.\n";
constexpr std::string_view kFtpBusy = "421 Service is busy, closing control connection.\n";
constexpr std::string_view kFtpNoDataConnection = "425 Can't open data connection.\n";
constexpr std::string_view kFtpTransferAborted = "426 Connection closed; transfer aborted.\n";
constexpr std::string_view kFtpSyntaxError = "501 Syntax error.\n";
constexpr std::string_view kFtpNotSupported = "502 Not support Command.\n";
constexpr std::string_view kFtpBadSequence = "503 Bad sequence of commands.\n";
constexpr std::string_view kFtpBadParameter = "504 Not support prameter.\n";
constexpr std::string_view kFtpNotLoggedIn = "530 Not logged in.\n";
constexpr std::string_view kFtpPermissionDenied = "550 Permission denied.\n";
constexpr std::string_view kFtpActionAborted = "551 Requested action aborted.\n";
constexpr std::string_view kFtpNetworkTimeout = "551 Network Action Timeout.\n";
constexpr std::string_view kFtpAborted = "551 Aborted.\n";
constexpr std::string_view kFtpDiskFull = "552 Disk Full.\n";
constexpr std::string_view kFtpNameNotAllowed = "553 File name not allowed.\n";
constexpr std::string_view kFtpRestartBeyondEnd = "554 Requested action not taken: invalid REST parameter.\n";
constexpr std::string_view kFtpFileBusy = "450 Requested file action not taken: file busy.\n";

// The replies that carry a value. Paths are texts here, never formats.
std::string ftpSizeReply(uint64_t size);
std::string ftpTimeReply(int year, int month, int day, int hour, int minute, int second);
std::string ftpPassiveReply(const unsigned char address[4], int port);
std::string ftpCreatedReply(std::string_view displayPath);
std::string ftpCurrentDirectoryReply(std::string_view displayPath);
std::string ftpNotFoundReply(std::string_view displayPath);
std::string ftpCannotRenameReply(std::string_view displayPath);
std::string ftpCannotSetTimeReply(std::string_view displayPath);
std::string ftpSeekFailedReply(std::string_view physicalPath, int64_t offset);

// Final replies of a data transfer with the physical path.
enum class FtpFileError { Open, Create, Read, Write };
std::string ftpFileErrorReply(FtpFileError error, std::string_view physicalPath);

// "220 " and the login message up to its first line break, or the plain welcome.
std::string ftpGreeting(std::string_view loginMessage);

}  // namespace sx
