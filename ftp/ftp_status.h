// The FTP connections as rows of the server administration window's connection list.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ftp/ftp_commands.h"

namespace sx {

// One connection's fields, copied under the connection store's lock.
struct FtpStatus {
  int id = 0;                    // the connection's; identifies the row across updates
  std::string user;
  std::string target;            // physical path of the last path argument
  FtpCommand command = FtpCommand::Noop;
  uint32_t bytes = 0;            // of the current or last transfer
  uint32_t speed = 0;            // hundredths of kilobytes (1000 bytes) per second
  uint32_t progress = 0;         // hundredths of a percent
  uint32_t timeLeft = 0;         // seconds
};

// Columns 1 to 7: user, path, speed, progress or bytes, time left, command, "FTP".
std::array<std::string, 7> ftpStatusColumns(const FtpStatus& status);

}  // namespace sx
