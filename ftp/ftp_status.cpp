/*
 * Formats one FTP connection's raw counters as seven text cells, leaving a numeric cell empty
 * while its value is zero.
 */
#include "ftp/ftp_status.h"

#include "core/format.h"

namespace sx {

std::array<std::string, 7> ftpStatusColumns(const FtpStatus& status) {
  std::array<std::string, 7> columns;
  columns[0] = status.user;
  columns[1] = status.target.empty() ? std::string("\\") : status.target;
  // Dividing by 10 turns hundredths into tenths: 1234 goes to the format as 123.
  if (status.speed > 0) columns[2] = formatString(40, "%0.01dk", status.speed / 10);
  // A percentage takes precedence; the byte count stands in while progress is zero.
  if (status.progress > 0)
    columns[3] = formatString(40, "%0.02d%%", status.progress);
  else if (status.bytes > 0)
    columns[3] = formatString(40, "%,u", status.bytes);
  if (status.timeLeft > 0) {
    // 3725 seconds show as 1:02:05, 65 seconds as 1:05.
    const uint32_t hours = status.timeLeft / 3600, minutes = status.timeLeft / 60 % 60, seconds = status.timeLeft % 60;
    columns[4] = hours > 0 ? formatString(40, "%u:%02u:%02u", hours, minutes, seconds)
                           : formatString(40, "%u:%02u", minutes, seconds);
  }
  columns[5] = std::string(ftpCommandWord(status.command));
  if (status.command == FtpCommand::Stor || status.command == FtpCommand::Appe) columns[5] += ": Upload";
  if (status.command == FtpCommand::Retr) columns[5] += ": Download";
  columns[6] = "FTP";
  return columns;
}

}  // namespace sx
