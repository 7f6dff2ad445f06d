/*
 * Sends the body of one file over a socket. sendBody runs the transfer loop, and the port defined
 * here supplies it with file reads, single sends, waits, a tick count and the stop test.
 * sendFileBody puts the socket under an event object before the loop and returns it to blocking
 * mode afterwards, because the connection may go on to another request.
 */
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
  SocketBodyPort(HttpConnection& connection, const FileSend& send, HANDLE event)
      : c_(connection), send_(send), event_(event) {}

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

  SendAttempt send(const char* bytes, size_t size) override {
    // The send takes an int, so a larger size is cut to 0x7FFFFFFF; the returned count tells the
    // caller how far it got.
    const int sent = sendOnce(send_.socket, bytes, static_cast<int>(std::min<size_t>(size, 0x7FFFFFFF)));
    if (sent >= 0) return {SendAttempt::Kind::Sent, static_cast<size_t>(sent)};
    if (lastSocketError() == kWouldBlock) return {SendAttempt::Kind::WouldBlock, 0};
    return {SendAttempt::Kind::Failed, 0};
  }

  void waitWritable(uint32_t ms) override {
    if (waitSocketOrStop(event_, nullptr, ms) == SocketWait::Ready) takeNetworkEvents(send_.socket, event_);
    waited_ = true;
  }

  void sleep(uint32_t ms) override {
    Sleep(ms);
    waited_ = true;
  }

  uint32_t ticks() override { return GetTickCount(); }

  bool stopRequested() override {
    // These two flags are cheap and are tested on every call, unlike the lookup in the store.
    if (runState().forceCloseConnections || c_.abort) return true;
    if (!waited_ || !send_.store) return false;
    waited_ = false;  // the list is looked at once a wait, not on every pass
    return !send_.store->exists(c_.id);
  }

 private:
  HttpConnection& c_;
  const FileSend& send_;
  HANDLE event_;
  std::unique_ptr<ReadAhead> ahead_;  // for a fast client only
  bool waited_ = false;
};

}  // namespace

int sendFileBody(HttpConnection& connection, const FileSend& send, std::vector<char>& chunk) {
  HANDLE event = createSocketEvent();
  if (!event) return kStatusClosed;
  if (selectEvents(send.socket, event, FD_WRITE | FD_CLOSE) != 0) {
    closeSocketEvent(event);
    return kStatusClosed;
  }
  SocketBodyPort port(connection, send, event);
  const int status = sendBody(connection, port, send.plan, chunk);
  // The event selection goes first: Windows refuses to make a socket blocking while events are
  // still selected on it.
  selectEvents(send.socket, event, 0);
  setNonBlocking(send.socket, false);
  closeSocketEvent(event);
  return status;
}

}  // namespace sx
