/*
 * Formats transfer records and appends them to a log file that is opened anew for each line. The
 * slot holds the shared lock between openServerLog and closeServerLog; outside that span
 * appendServerLog returns without writing.
 */
#include "serving/server_log.h"

#include "core/format.h"
#include "core/fsys.h"
#include "core/lifetime_slot.h"
#include "core/strings.h"

namespace sx {

namespace {

LifetimeSlot<ServerLog> slot;

}  // namespace

ServerLog* serverLog() { return slot.get(); }
void openServerLog() { slot.open(); }
void closeServerLog() { slot.close(); }

std::string serverLogLine(const ServerLogEntry& e) {
  std::string line = formatString(40, "%d-%02d-%02d %02d:%02d:%02d ", e.time.year, e.time.month, e.time.day,
                                  e.time.hour, e.time.minute, e.time.second);
  line += oneLine(e.userId);
  if (!e.cedingUserId.empty()) line += "[" + oneLine(e.cedingUserId) + "]";
  line += " (" + oneLine(e.address) + ") [" + (e.play ? "P" : "U") + "]" + oneLine(e.path) + "\r\n";
  return line;
}

void appendServerLog(std::string_view logPath, const ServerLogEntry& entry) {
  ServerLog* log = serverLog();
  if (!log) return;
  // Built before the lock is taken, so that other writers wait only for the file work.
  const std::string line = serverLogLine(entry);
  // Held across opening and writing, so the lines of two threads cannot mix.
  std::lock_guard<std::mutex> hold(log->lock);
  File file;
  if (!file.open(logPath, File::Mode::Append)) return;
  file.writeAll(line);
}

void writeServiceLog(std::string_view logPath, std::string_view userId, std::string_view address,
                     std::string_view path) {
  appendServerLog(logPath, {currentLocalTime(), userId, "FTP", address, false, path});
}

}  // namespace sx
