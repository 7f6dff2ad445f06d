// The FTP server's live control connections. The store owns its lock; callers name a record by
// its id and get copies, so nothing of a record is reached once the lock is let go. The counters
// of a running transfer are atomics that the connection's thread writes as it goes; the store
// reads them through the meter it was given.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftp/ftp_commands.h"
#include "ftp/ftp_meter.h"

namespace sx {

// One record as the store hands it out.
struct FtpConnectionRecord {
  int id = 0;
  int dataPort = 0;
  std::string user;
  std::string target;
  FtpCommand command = FtpCommand::Noop;
  uint32_t bytes = 0, speed = 0, progress = 0, timeLeft = 0;
};

class FtpConnections {
 public:
  using Ender = std::function<void()>;  // asks the connection to stop; must not block

  FtpConnections() = default;
  FtpConnections(const FtpConnections&) = delete;
  FtpConnections& operator=(const FtpConnections&) = delete;

  // A new record while fewer than limit are held, with the first port of the data port range
  // [firstPort, firstPort + portCount) that no record holds (firstPort when all are); the count
  // is checked under the lock, so two quick clients cannot both take the last place. Its id
  // (from 1, never reused) and data port, or nothing when the list is full.
  std::optional<FtpConnectionRecord> add(int limit, int firstPort, int portCount,
                                         std::shared_ptr<const FtpMeter> meter, Ender end);
  // What the status rows show of the session.
  void update(int id, std::string_view user, std::string_view target, FtpCommand command);
  void remove(int id);

  std::optional<FtpConnectionRecord> find(int id) const;
  std::vector<FtpConnectionRecord> snapshot() const;
  size_t size() const;
  bool empty() const { return size() == 0; }

  // Calls the ender of every record, outside the lock; returns how many.
  int endAll();

 private:
  struct Entry {
    FtpConnectionRecord shown;  // the counters are taken from the meter when copied
    std::shared_ptr<const FtpMeter> meter;
    Ender end;
  };
  FtpConnectionRecord copyOf(const Entry& entry) const;

  mutable std::mutex lock_;
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace sx
