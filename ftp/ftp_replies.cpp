#include "ftp/ftp_replies.h"

#include "core/cp949.h"
#include "core/format.h"

namespace sx {

namespace {

constexpr size_t kLineBufferLimit = 10239;

// Appending keeps a "%" in a file name an ordinary character; it would be read as a directive if
// the path were part of a format.
std::string quoted(std::string_view head, std::string_view text, std::string_view tail) {
  std::string reply(head);
  reply.append(text).append(tail);
  return reply;
}

}  // namespace

std::string ftpSizeReply(uint64_t size) { return "213 " + std::to_string(size) + "\r\n"; }

std::string ftpTimeReply(int year, int month, int day, int hour, int minute, int second) {
  return formatString(40, "213 %4d%02d%02d%02d%02d%02d\r\n", year, month, day, hour, minute, second);
}

std::string ftpPassiveReply(const unsigned char address[4], int port) {
  return formatString(80, "227 Entering Passive Mode (%d,%d,%d,%d,%d,%d).\r\n", address[0], address[1], address[2],
                      address[3], (port >> 8) & 0xFF, port & 0xFF);
}

std::string ftpExtendedPassiveReply(int port) {
  return "229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|).\r\n";
}

std::string ftpFactsReply(std::string_view facts, std::string_view displayPath) {
  return quoted("250-Listing ", displayPath, "\r\n ") + std::string(facts) + std::string(displayPath) + "\r\n250 End\r\n";
}

std::string ftpCreatedReply(std::string_view displayPath) { return quoted("257 \"", displayPath, "\" created.\r\n"); }

std::string ftpCurrentDirectoryReply(std::string_view displayPath) {
  return quoted("257 \"", displayPath, "\" is current directory.\r\n");
}

std::string ftpNotFoundReply(std::string_view displayPath) { return quoted("550 '", displayPath, "' is not Found.\r\n"); }

std::string ftpCannotRenameReply(std::string_view displayPath) {
  return quoted("550 '", displayPath, "' cannot Rename.\r\n");
}

std::string ftpCannotSetTimeReply(std::string_view displayPath) {
  return quoted("550 '", displayPath, "' cannot Set FileTime.\r\n");
}

std::string ftpSeekFailedReply(std::string_view physicalPath, int64_t offset) {
  return quoted("551 Cannot seek file '", physicalPath, "' to offset ") + std::to_string(offset) + ".\r\n";
}

std::string ftpFileErrorReply(FtpFileError error, std::string_view physicalPath) {
  static const char* const kWords[] = {"551 Open error '", "551 Create error '", "551 Read error '",
                                       "551 Write error '"};
  return quoted(kWords[static_cast<int>(error)], physicalPath, "'.\r\n");
}

std::string ftpGreeting(std::string_view loginMessage) {
  if (loginMessage.empty()) return std::string(kFtpWelcome);
  std::string_view first = loginMessage.substr(0, loginMessage.find_first_of("\r\n"));
  first = first.substr(0, boundaryLength(first, kLineBufferLimit - 6));
  return "220 " + std::string(first) + "\r\n";
}

}  // namespace sx
