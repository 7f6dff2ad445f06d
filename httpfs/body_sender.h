// The sending loop of one file body, apart from the system: chunks read into one buffer, the
// throttle against a running budget, bounded waits while the client takes nothing, the stop
// checks and the progress fields of the connection.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/socket_stream.h"

namespace sx {

struct HttpConnection;

// The budget every download without a limit of its own shares: bytes sent since the start tick
// (0 = not started).
struct SendBudget {
  std::atomic<uint32_t> sent{0};
  std::atomic<uint32_t> start{0};
};

// What the loop needs of the file, the socket and the clock (the Windows sender gives the real
// ones; the tests a scripted client and clock).
class BodyPort {
 public:
  virtual ~BodyPort() = default;
  // The file's bytes from position, at most size: read into buffer (fitted with fitBuffer) or
  // shown from memory the port holds, valid until the next fetch. Empty at the end, nothing on
  // a read error.
  virtual std::optional<std::span<const char>> fetch(uint64_t position, size_t size, std::vector<char>& buffer) = 0;
  // One send that never blocks.
  virtual SendAttempt send(const char* bytes, size_t size) = 0;
  // Waits at most ms for the socket to take more.
  virtual void waitWritable(uint32_t ms) = 0;
  virtual void sleep(uint32_t ms) = 0;
  virtual uint32_t ticks() = 0;
  // The program's stop flag, the record's abort flag or the record's removal.
  virtual bool stopRequested() = 0;
  // The client has taken nothing for a while: what the port holds for the transfer (a read
  // ahead) may go; the next fetch starts again from what it is asked.
  virtual void release() {}
};

struct BodyPlan {
  uint64_t position = 0;  // the first byte to send
  uint64_t size = 0;      // the end: the file's size, or one past the last byte of a range
  uint32_t start = 0;     // tick of the transfer's start
  bool play = false;
  int globalLimit = 0;    // LimitUpSpeed, bytes per millisecond
  SendBudget* budget = nullptr;
  size_t firstChunk = 100000;  // a throttled transfer keeps this size
  size_t mostChunk = 100000;
  // A client that takes no byte for this long is cut; the pacing's own waits do not count.
  uint32_t stallMs = 60000;
};

inline constexpr uint32_t kSendWaitMs = 100;
// A client that took nothing for this long gives back the large buffers of a fast transfer.
inline constexpr uint32_t kReleaseAfterMs = 5000;

// The size of an unthrottled transfer's next read: what the client took in 50 ms at its pace so
// far, at most twice the last size, between first and most. A client that reads fast gets large
// reads and sends (fewer system calls per byte); a slow one keeps a small buffer.
size_t nextChunkSize(size_t last, uint64_t sent, uint32_t elapsedMs, size_t first, size_t most);

// Grows buffer to size, or gives most of it back when it is far larger.
void fitBuffer(std::vector<char>& buffer, size_t size);

// Sends from the plan's position to its end (or the file's, if that comes first), fetching into chunk (sized as the pace asks); the
// connection status it ends with (9 sent, 7 stopped, 8 read error, 10 connection lost or stalled).
int sendBody(HttpConnection& connection, BodyPort& port, const BodyPlan& plan, std::vector<char>& chunk);

}  // namespace sx
