// The server log: one line per completed transfer, appended by HTTP and FTP threads alike to the
// file named like the executable with the extension "LOG"; its lock serialises the writers.
#pragma once
#include <mutex>
#include <string>
#include <string_view>

#include "core/time_text.h"

namespace sx {

struct ServerLog {
  std::mutex lock;
};

// Null before openServerLog (the main window's start) and after closeServerLog (the exit).
ServerLog* serverLog();
void openServerLog();
void closeServerLog();

struct ServerLogEntry {
  CalendarTime time;           // local
  std::string_view userId;
  std::string_view cedingUserId;  // "FTP" for the FTP server's lines
  std::string_view address;
  bool play = false;
  std::string_view path;
};

// "2026-12-21 05:00:00 kim[cede] (127.0.0.1) [U]C:\MP3\a.mp3" and CR LF. Control bytes of any
// field become blanks, so no request can add or forge a line.
std::string serverLogLine(const ServerLogEntry& entry);

// Appends the line under the log's lock; a file that cannot be opened is skipped silently, and
// nothing is written while the log is closed.
void appendServerLog(std::string_view logPath, const ServerLogEntry& entry);

// The FTP server's lines: the same form, with "FTP" as the ceding id and play off.
void writeServiceLog(std::string_view logPath, std::string_view userId, std::string_view address,
                     std::string_view path);

}  // namespace sx
