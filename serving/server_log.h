// The server log: one line per completed transfer, appended by HTTP and FTP threads alike to one
// file, named like the executable with the extension "LOG"; its lock serialises the writers.
#pragma once
#include <mutex>
#include <string>
#include <string_view>

#include "core/time_text.h"

namespace sx {

class ServerLog {
 public:
  explicit ServerLog(std::string path) : path_(std::move(path)) {}
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  const std::string& path() const { return path_; }
  // The line at the end of the log's file, under the lock; a file that cannot be opened is skipped.
  void write(std::string_view line);

 private:
  std::mutex lock_;
  const std::string path_;
};

// "C:\SX\Sonarix.exe" gives "C:\SX\Sonarix.LOG": the extension of the file name goes, a dot in a
// folder name stays.
std::string serverLogPathFor(std::string_view executable);

// Null before openServerLog (the main window's start, with serverLogPathFor of the executable)
// and after closeServerLog (the exit).
ServerLog* serverLog();
void openServerLog(std::string path);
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

// Appends the line to the log's file under its lock; nothing is written while the log is closed.
void appendServerLog(const ServerLogEntry& entry);

// The FTP server's lines: the same form, with "FTP" as the ceding id and play off.
void writeServiceLog(std::string_view userId, std::string_view address, std::string_view path);

}  // namespace sx
