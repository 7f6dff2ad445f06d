// The FTP server's replies, exactly as sent: every line ends with a carriage return and a line feed, and the
// spelling clients have seen for years stays as it is.
#pragma once
#include <string>
#include <string_view>

namespace sx {

constexpr std::string_view kFtpOpening = "150 Openning data connection.\r\n";
constexpr std::string_view kFtpOk = "200 Command OK.\r\n";
constexpr std::string_view kFtpFeatures = "211-Extensions supported:\r\n REST STREAM\r\n MDTM\r\n SIZE\r\n UTF8\r\n EPSV\r\n MLST type*;size*;modify*;\r\n211 End\r\n";
constexpr std::string_view kFtpHelp =
    "214-Commands recognized:\r\n NOOP QUIT REIN SYST FEAT HELP USER PASS\r\n MODE TYPE STRU PASV PORT PWD  CWD  CDUP\r\n"
    " MKD  RMD  NLST LIST RETR STOR APPE REST\r\n DELE RNFR RNTO SIZE MDTM MYIP\r\n214 End\r\n";
constexpr std::string_view kFtpSystem = "215 Windows_NT version 5.0\r\n";
constexpr std::string_view kFtpWelcome = "220 Welcome to Ftp Service.\r\n";
constexpr std::string_view kFtpClosingControl = "221 Closed control connection.\r\n";
constexpr std::string_view kFtpClosedData = "226 Closed data connection.\r\n";
constexpr std::string_view kFtpLoggedIn = "230 User logged in, proceed.\r\n";
constexpr std::string_view kFtpActionOk = "250 Requested file action OK.\r\n";
constexpr std::string_view kFtpNeedPassword = "331 User name OK, need password.\r\n";
constexpr std::string_view kFtpPending = "350 Requested file action pending further information.\r\n";
constexpr std::string_view kFtpBusy = "421 Service is busy, closing control connection.\r\n";
constexpr std::string_view kFtpNoDataConnection = "425 Can't open data connection.\r\n";
constexpr std::string_view kFtpTransferAborted = "426 Connection closed; transfer aborted.\r\n";
constexpr std::string_view kFtpSyntaxError = "501 Syntax error.\r\n";
constexpr std::string_view kFtpNotSupported = "502 Not support Command.\r\n";
constexpr std::string_view kFtpBadSequence = "503 Bad sequence of commands.\r\n";
constexpr std::string_view kFtpBadParameter = "504 Not support prameter.\r\n";
constexpr std::string_view kFtpNotLoggedIn = "530 Not logged in.\r\n";
constexpr std::string_view kFtpPermissionDenied = "550 Permission denied.\r\n";
constexpr std::string_view kFtpActionAborted = "551 Requested action aborted.\r\n";
constexpr std::string_view kFtpNetworkTimeout = "551 Network Action Timeout.\r\n";
constexpr std::string_view kFtpAborted = "551 Aborted.\r\n";
constexpr std::string_view kFtpDiskFull = "552 Disk Full.\r\n";
constexpr std::string_view kFtpNameNotAllowed = "553 File name not allowed.\r\n";
constexpr std::string_view kFtpRestartBeyondEnd = "554 Requested action not taken: invalid REST parameter.\r\n";
constexpr std::string_view kFtpFileBusy = "450 Requested file action not taken: file busy.\r\n";

// The replies that carry a value. Paths are texts here, never formats.
std::string ftpSizeReply(uint64_t size);
std::string ftpTimeReply(int year, int month, int day, int hour, int minute, int second);
std::string ftpPassiveReply(const unsigned char address[4], int port);
std::string ftpExtendedPassiveReply(int port);  // 229, the client connects to the control address
constexpr std::string_view kFtpOnlyIpv4 = "522 Network protocol not supported, use (1).\r\n";
std::string ftpCreatedReply(std::string_view displayPath);
// MLST: "250-Listing path", the facts and the path, "250 End".
std::string ftpFactsReply(std::string_view facts, std::string_view displayPath);
std::string ftpCurrentDirectoryReply(std::string_view displayPath);
std::string ftpNotFoundReply(std::string_view displayPath);
std::string ftpCannotRenameReply(std::string_view displayPath);
std::string ftpCannotSetTimeReply(std::string_view displayPath);
std::string ftpSeekFailedReply(std::string_view physicalPath, int64_t offset);

// Final replies of a data transfer with the physical path.
enum class FtpFileError { Open, Create, Read, Write };
std::string ftpFileErrorReply(FtpFileError error, std::string_view physicalPath);

// "220 " and the login message up to its first line break (CR or LF), or the plain welcome.
std::string ftpGreeting(std::string_view loginMessage);

}  // namespace sx
