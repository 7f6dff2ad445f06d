#include "httpfs/connection_store.h"

#include <algorithm>

#include "core/cp949.h"
#include "net/protocol_status.h"

namespace sx {

namespace {

constexpr size_t kUserIdLimit = 15;
constexpr size_t kPathLimit = 519;

std::string cut(std::string_view text, size_t limit) {
  return std::string(text.substr(0, boundaryLength(text, limit)));
}

bool done(const HttpConnection& c, bool force, bool deleteUploadOk) {
  if (c.running) return false;
  const int status = c.status;
  if (force || c.abort || status == 1 || status == kStatusFileMissing || status == kStatusClosed ||
      status == kReplyOneFileAtATime)
    return true;
  return deleteUploadOk && (status == kStatusSent || status >= 200);
}

}  // namespace

std::shared_ptr<HttpConnection> ConnectionStore::add(std::uintptr_t socket, std::string_view clientAddress) {
  auto connection = std::make_shared<HttpConnection>();
  connection->socket = socket;
  connection->clientAddress = cut(clientAddress, 19);
  std::lock_guard<std::mutex> hold(lock_);
  // Numbered under the lock, so ids are distinct and rise in list order.
  connection->id = nextId_++;
  entries_.push_back({connection, {}, {}, {}});
  return connection;
}

// Compares addresses, not ids. The caller holds the lock and must drop the result before releasing
// it, since add and purge can move the entries.
ConnectionStore::Entry* ConnectionStore::find(const HttpConnection& connection) {
  for (Entry& entry : entries_)
    if (entry.connection.get() == &connection) return &entry;
  return nullptr;
}

const ConnectionStore::Entry* ConnectionStore::find(const HttpConnection& connection) const {
  for (const Entry& entry : entries_)
    if (entry.connection.get() == &connection) return &entry;
  return nullptr;
}

void ConnectionStore::setUserId(const HttpConnection& connection, std::string_view userId) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Entry* entry = find(connection)) entry->userId = cut(userId, kUserIdLimit);
}

void ConnectionStore::setCedingUserId(const HttpConnection& connection, std::string_view userId) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Entry* entry = find(connection)) entry->cedingUserId = cut(userId, kUserIdLimit);
}

void ConnectionStore::setFilePath(const HttpConnection& connection, std::string_view path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Entry* entry = find(connection)) entry->filePath = cut(path, kPathLimit);
}

std::string ConnectionStore::userId(const HttpConnection& connection) const {
  std::lock_guard<std::mutex> hold(lock_);
  const Entry* entry = find(connection);
  // Returns a copy, because the entry may change once the lock is released; an unlisted record
  // gives an empty string.
  return entry ? entry->userId : std::string();
}

void ConnectionStore::purge(bool force, bool deleteUploadOk) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(entries_, [&](const Entry& entry) { return done(*entry.connection, force, deleteUploadOk); });
}

int ConnectionStore::countActiveDownloads() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
    // Transfers with a nonzero shareListCount are left out, the same ones that sendBody does not
    // throttle.
    return entry.connection->status == kStatusSendingDownload && entry.connection->shareListCount == 0;
  }));
}

int ConnectionStore::countUserTransfers(std::string_view clientAddress, std::string_view userId, bool play) const {
  const int wanted = play ? kStatusSendingPlay : kStatusSendingDownload;
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    // The address must match exactly, so one user id at two addresses is counted separately.
    return entry.connection->clientAddress == clientAddress && equalsNoCase(entry.userId, userId) &&
           entry.connection->status == wanted;
  }));
}

bool ConnectionStore::exists(int id) const {
  std::lock_guard<std::mutex> hold(lock_);
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.connection->id == id; });
}

bool ConnectionStore::abort(int id) {
  std::lock_guard<std::mutex> hold(lock_);
  for (Entry& entry : entries_) {
    if (entry.connection->id != id) continue;
    entry.connection->abort = true;
    return true;
  }
  return false;
}

std::vector<ConnectionView> ConnectionStore::snapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<ConnectionView> views;
  views.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    const HttpConnection& c = *entry.connection;
    // The order must follow ConnectionView's members; the leading ints would swap without a
    // compile error. Each atomic is loaded on its own, so the numbers may stem from slightly
    // different moments.
    views.push_back({c.id, c.status, c.rate, c.remaining, c.progress, c.running, c.abort, c.clientAddress,
                     entry.userId, entry.cedingUserId, entry.filePath});
  }
  return views;
}

}  // namespace sx
