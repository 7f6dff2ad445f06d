// The HTTP server's live connections. The list and the text fields of its records are guarded
// by the store's own lock; the number fields are atomics that the connection's own thread writes
// and others read as they are.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

// Connection status values the server shares with the administration window.
enum ConnectionStatus : int {
  kStatusFileMissing = 3,
  kStatusWaiting = 4,
  kStatusSendingDownload = 5,
  kStatusSendingPlay = 6,
  kStatusCancelled = 7,
  kStatusReadError = 8,
  kStatusSent = 9,
  kStatusClosed = 10,
  kStatusProcessing = 20,
};

struct HttpConnection {
  int id = 0;
  std::uintptr_t socket = 0;
  std::string clientAddress;  // fixed at accept
  std::atomic<int> status{0};
  std::atomic<int> rate{0};        // units of 10 bytes per second
  std::atomic<int> remaining{0};   // seconds
  std::atomic<int> speedLimit{0};  // bytes per millisecond, 0 = none
  std::atomic<int> progress{0};    // hundredths of a percent
  std::atomic<bool> running{false};
  std::atomic<bool> abort{false};
  std::atomic<int> shareListCount{0};
};

// What the administration window shows of a record, copied under the lock.
struct ConnectionView {
  int id = 0;
  int status = 0;
  int rate = 0;
  int remaining = 0;
  int progress = 0;
  bool running = false;
  bool abort = false;
  std::string clientAddress, userId, cedingUserId, filePath;
};

class ConnectionStore {
 public:
  ConnectionStore() = default;
  ConnectionStore(const ConnectionStore&) = delete;
  ConnectionStore& operator=(const ConnectionStore&) = delete;

  // A new record at the tail; the accepting side sets it running before its thread starts.
  std::shared_ptr<HttpConnection> add(std::uintptr_t socket, std::string_view clientAddress);

  // Text fields: the user id and the ceding id are cut to 15 bytes, the path to 519.
  void setUserId(const HttpConnection& connection, std::string_view userId);
  void setCedingUserId(const HttpConnection& connection, std::string_view userId);
  void setFilePath(const HttpConnection& connection, std::string_view path);
  std::string userId(const HttpConnection& connection) const;

  // Removes the ended records that are done: forced, aborted, status 1, 3, 10 or 487, and with
  // deleteUploadOk status 9 or 200 and above.
  void purge(bool force, bool deleteUploadOk);
  int countActiveDownloads() const;
  // Same address, user id ignoring case, sending for play (6) or for download (5).
  int countUserTransfers(std::string_view clientAddress, std::string_view userId, bool play) const;
  bool exists(int id) const;
  // Asks the connection of id to stop (its abort flag); false when no record has that id. Does
  // not block, so it may serve as the session registry's ender of an account's connection.
  bool abort(int id);
  std::vector<ConnectionView> snapshot() const;

 private:
  struct Entry {
    std::shared_ptr<HttpConnection> connection;
    std::string userId, cedingUserId, filePath;
  };
  Entry* find(const HttpConnection& connection);
  const Entry* find(const HttpConnection& connection) const;

  mutable std::mutex lock_;
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace sx
