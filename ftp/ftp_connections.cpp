/*
 * Keeps the list of open FTP connections, shared between threads under one mutex. add registers a
 * connection and gives it an id and a data port, update and remove find it by that id, and readers
 * receive copies, so no reference to an entry leaves the lock. Live transfer figures stay in each
 * connection's meter and are merged in when a copy is made.
 */
#include "ftp/ftp_connections.h"

#include <algorithm>

namespace sx {

std::optional<FtpConnectionRecord> FtpConnections::add(int limit, int firstPort, int portCount,
                                                       std::shared_ptr<const FtpMeter> meter, Ender end) {
  std::lock_guard<std::mutex> hold(lock_);
  if (static_cast<int>(entries_.size()) >= limit) return std::nullopt;
  int port = firstPort;
  // Takes the lowest port that no entry holds: with 2000 and 2001 in use, a range starting at 2000
  // gives 2002. A port becomes free again when its entry is removed.
  for (int candidate = firstPort; candidate < firstPort + portCount; ++candidate) {
    const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                   [candidate](const Entry& e) { return e.shown.dataPort == candidate; });
    if (!taken) {
      port = candidate;
      break;
    }
  }
  Entry entry;
  // Ids only count up, so the id of a removed connection does not come to mean a newer one.
  entry.shown.id = nextId_++;
  entry.shown.dataPort = port;
  entry.meter = std::move(meter);
  entry.end = std::move(end);
  entries_.push_back(std::move(entry));
  return copyOf(entries_.back());
}

// An id that is no longer listed is ignored.
void FtpConnections::update(int id, std::string_view user, std::string_view target, FtpCommand command) {
  std::lock_guard<std::mutex> hold(lock_);
  for (Entry& entry : entries_) {
    if (entry.shown.id != id) continue;
    entry.shown.user = std::string(user);
    entry.shown.target = std::string(target);
    entry.shown.command = command;
    return;
  }
}

void FtpConnections::remove(int id) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(entries_, [id](const Entry& entry) { return entry.shown.id == id; });
}

// Does not lock: the callers already hold lock_, and a std::mutex must not be locked twice by one
// thread. Without a meter the record keeps its own figures.
FtpConnectionRecord FtpConnections::copyOf(const Entry& entry) const {
  FtpConnectionRecord record = entry.shown;
  if (entry.meter) {
    record.bytes = entry.meter->bytes;
    record.speed = entry.meter->speed;
    record.progress = entry.meter->progress;
    record.timeLeft = entry.meter->timeLeft;
  }
  return record;
}

std::optional<FtpConnectionRecord> FtpConnections::find(int id) const {
  std::lock_guard<std::mutex> hold(lock_);
  for (const Entry& entry : entries_)
    if (entry.shown.id == id) return copyOf(entry);
  return std::nullopt;
}

std::vector<FtpConnectionRecord> FtpConnections::snapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<FtpConnectionRecord> records;
  records.reserve(entries_.size());
  for (const Entry& entry : entries_) records.push_back(copyOf(entry));
  return records;
}

size_t FtpConnections::size() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_.size();
}

// Copies the enders under the lock and calls them after releasing it, because an ender that leads
// to remove() would otherwise block on lock_. Entries stay listed until remove() is called for
// them, and the count includes those with an empty ender.
int FtpConnections::endAll() {
  std::vector<Ender> enders;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Entry& entry : entries_) enders.push_back(entry.end);
  }
  for (Ender& end : enders)
    if (end) end();
  return static_cast<int>(enders.size());
}

}  // namespace sx
