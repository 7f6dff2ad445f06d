/*
 * Builds transfer lines and appends them to the process's single log, held in slot.
 * appendServerLog formats an entry and passes it to ServerLog::write, which opens the file anew
 * for each line, so a failed open loses that line only.
 */
#include "serving/server_log.h"

#include <memory>

#include "core/format.h"
#include "core/fsys.h"
#include "core/strings.h"

namespace sx {

namespace {

std::unique_ptr<ServerLog> slot;

}  // namespace

void ServerLog::write(std::string_view line) {
  std::lock_guard<std::mutex> hold(lock_);
  File file;
  if (!file.open(path_, File::Mode::Append)) return;
  file.writeAll(line);
}

std::string serverLogPathFor(std::string_view executable) {
  std::string path(executable);
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: "C:\SX.1\Sonarix" becomes
  // "C:\SX.1\Sonarix.LOG".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".LOG";
}

ServerLog* serverLog() { return slot.get(); }
void openServerLog(std::string path) {
  // While a log is open, a second call changes nothing, its path included.
  if (!slot) slot = std::make_unique<ServerLog>(std::move(path));
}
// Pointers from serverLog() dangle after this, and slot has no lock, so the writing threads must
// have finished.
void closeServerLog() { slot.reset(); }

std::string serverLogLine(const ServerLogEntry& e) {
  std::string line = formatString(40, "%d-%02d-%02d %02d:%02d:%02d ", e.time.year, e.time.month, e.time.day,
                                  e.time.hour, e.time.minute, e.time.second);
  line += oneLine(e.userId);
  if (!e.cedingUserId.empty()) line += "[" + oneLine(e.cedingUserId) + "]";
  line += " (" + oneLine(e.address) + ") [" + (e.play ? "P" : "U") + "]" + oneLine(e.path) + "\r\n";
  return line;
}

void appendServerLog(const ServerLogEntry& entry) {
  if (ServerLog* log = serverLog()) log->write(serverLogLine(entry));
}

void writeServiceLog(std::string_view userId, std::string_view address, std::string_view path) {
  appendServerLog({currentLocalTime(), userId, "FTP", address, false, path});
}

}  // namespace sx
