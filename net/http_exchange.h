// One HTTP exchange over any byte source: the head read until its blank line, then the body
// into the caller's buffer. Every wait is bounded by the time-outs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/http_head.h"

namespace sx {

struct Received {
  enum class Kind { Data, Closed, Failed, TimedOut };
  Kind kind = Kind::Failed;
  size_t count = 0;  // bytes for Data (always above 0)
};

class ReplySource {
 public:
  virtual ~ReplySource() = default;
  // Waits up to timeoutMs for bytes (at most size).
  virtual Received receive(char* buffer, size_t size, uint32_t timeoutMs) = 0;
  // A millisecond clock; differences are taken unsigned, so its wrap does no harm.
  virtual uint32_t ticks() = 0;
};

struct HttpTimeouts {
  uint32_t firstWaitMs = 10000;  // the whole head
  uint32_t silenceMs = 30000;    // between two pieces of the body
  uint32_t dialogMs = 30000;     // the connecting dialog: connection and first answer
};

// Reads the head, starting from the bytes already received (the connecting dialog's reply).
// 0 with head and the body bytes that came with it in bodyStart; kHttpNoConnection when nothing
// came within the first wait; kHttpNotHttp. ended is Data, or how the source ended when it
// ended inside the head (the body then takes that end without asking again).
int readHead(ReplySource& source, const HttpTimeouts& timeouts, std::string_view already, HttpHead& head,
             std::string& bodyStart, Received::Kind& ended);

// Stores the body behind the head into buffer (usable bytes, no terminator written) and sets
// stored. The result is head.status, kHttpBufferFull, kHttpLongBody, kHttpShortBody (the
// connection ended or failed before the announced length, or failed without a length) or
// kHttpSilentBody.
int readBody(ReplySource& source, const HttpTimeouts& timeouts, const HttpHead& head, std::string_view bodyStart,
             char* buffer, size_t usable, size_t& stored, Received::Kind ended = Received::Kind::Data);

// The request a page fetch sends. raw is the caller's buffer text, sent as it is when the URL
// has neither "://" nor a path.
struct PlannedRequest {
  int result = 0;  // 0, or kHttpBadRequest
  std::string host;
  int port = 0;
  std::string request;
};
PlannedRequest planFetch(std::string_view url, std::string_view raw);

// fetchPage's steps once a connection stands: head, then (with a buffer) the body. size is the
// caller's size (the terminator included) and becomes the body bytes stored; the buffer is
// terminated behind them. Without a buffer the result is the status code.
int exchangePage(ReplySource& source, const HttpTimeouts& timeouts, std::string_view already, char* buffer,
                 size_t& size, HttpHead* headOut = nullptr);

}  // namespace sx
