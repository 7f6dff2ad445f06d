#include "httpfs/file_sender_win.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "core/fsys.h"
#include "core/run_state.h"
#include "httpfs/connection_store.h"
#include "httpfs/read_ahead.h"
#include "net/winsock_win.h"

namespace sx {
namespace {

// Reads from this size on overlap with the sends: the client keeps pace with the disk.
constexpr size_t kReadAheadFrom = 1 << 20;

class SocketBodyPort : public BodyPort {
 public:
  SocketBodyPort(HttpConnection& connection, SocketStream& stream, const FileSend& send)
      : c_(connection), stream_(stream), send_(send) {}

  // The span points into buffer or into memory of the read-ahead, so it is not a copy. On the
  // direct path a failed read gives no value, while a read of zero bytes gives an empty span.
  std::optional<std::span<const char>> fetch(uint64_t position, size_t size, std::vector<char>& buffer) override {
    // Once engaged it serves the rest of the transfer, so no two reads of the file overlap.
    if (ahead_ || size >= kReadAheadFrom) {
      if (!ahead_) {
        File* file = send_.file;
        ahead_ = std::make_unique<ReadAhead>([file](uint64_t at, char* into, size_t most) {
          return file->readAt(static_cast<int64_t>(at), into, most);
        });
      }
      return ahead_->fetch(position, size);
    }
    fitBuffer(buffer, size);
    const long got = send_.file->readAt(static_cast<int64_t>(position), buffer.data(), size);
    if (got < 0) return std::nullopt;
    return std::span<const char>(buffer.data(), static_cast<size_t>(got));
  }

  SendAttempt send(const char* bytes, size_t size) override { return stream_.send(bytes, size); }

  void waitWritable(uint32_t ms) override {
    stream_.waitWritable(ms);
    waited_ = true;
  }

  void sleep(uint32_t ms) override {
    stream_.sleep(ms);
    waited_ = true;
  }

  uint32_t ticks() override { return stream_.ticks(); }

  void release() override { ahead_.reset(); }

  bool stopRequested() override {
    if (runState().forceCloseConnections || c_.abort || stream_.stopRequested()) return true;
    if (!waited_ || !send_.store) return false;
    waited_ = false;  // the list is looked at once a wait, not on every pass
    return !send_.store->exists(c_.id);
  }

 private:
  HttpConnection& c_;
  SocketStream& stream_;
  const FileSend& send_;
  std::unique_ptr<ReadAhead> ahead_;  // for a fast client only
  bool waited_ = false;
};

}  // namespace

int sendFileBody(HttpConnection& connection, SocketStream& stream, const FileSend& send, std::vector<char>& chunk) {
  SocketBodyPort port(connection, stream, send);
  return sendBody(connection, port, send.plan, chunk);
}

int sendFileBody(HttpConnection& connection, const FileSend& send, std::vector<char>& chunk) {
  WinSocket lent(send.socket);
  if (!lent.isOpen()) {
    lent.release();
    return kStatusClosed;
  }
  const int status = sendFileBody(connection, lent, send, chunk);
  lent.release();
  return status;
}

}  // namespace sx
