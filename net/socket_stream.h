// The one seam between the transfer loops and the system's sockets: a connected stream that
// sends without blocking, receives and waits within bounds, keeps the time and knows when to
// stop. The Windows side is WinSocket (winsock_win); the tests script a peer on a fake clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/http_exchange.h"

namespace sx {

struct SendAttempt {
  enum class Kind { Sent, WouldBlock, Failed };
  Kind kind = Kind::Failed;
  size_t count = 0;
};

enum class StreamWait { Ready, Stopped, TimedOut, Failed };

// receive (from ReplySource) waits at most timeoutMs and gives Data, Closed, Failed or TimedOut;
// a stop ends that wait early as TimedOut, so the caller looks at stopRequested then.
class SocketStream : public ReplySource {
 public:
  // One send that never blocks.
  virtual SendAttempt send(const char* bytes, size_t size) = 0;
  // At most ms for room to send, or for bytes or the peer's close. Ready may be early or
  // spurious: the caller simply tries again. Stopped as soon as the stop check holds.
  virtual StreamWait waitWritable(uint32_t ms) = 0;
  virtual StreamWait waitReadable(uint32_t ms) = 0;
  virtual void sleep(uint32_t ms) = 0;
  // The owner's stop condition (the program's flag, a server's stop, a record's abort).
  virtual bool stopRequested() = 0;
};

enum class StreamEnd { Done, Stopped, TimedOut, Failed };

// Every byte, in sends of at most piece bytes; gives up after stallMs without progress, on a
// failed send, or when a wait is stopped.
StreamEnd sendEvery(SocketStream& stream, const char* bytes, size_t length, uint32_t stallMs,
                    size_t piece = 64 * 1024 * 1024);
inline StreamEnd sendWhole(SocketStream& stream, std::string_view text, uint32_t stallMs) {
  return sendEvery(stream, text.data(), text.size(), stallMs);
}

// Waits for bytes until silenceMs passed without any, looking at the stop check after each
// wait of at most lookMs; a stop gives TimedOut.
Received receiveWithin(SocketStream& stream, char* buffer, size_t size, uint32_t silenceMs, uint32_t lookMs);

}  // namespace sx
