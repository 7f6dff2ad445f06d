// The head of an HTTP answer: the status line and the few headers the client uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/time_text.h"

namespace sx {

// The head is read into an area of this size; headers beyond it are not seen.
inline constexpr size_t kHeadArea = 519;
// A header line is read into a buffer of this size (longer lines are cut).
inline constexpr size_t kHeadLineSize = 260;

enum class HeadScan {
  NeedMore,  // no blank line yet and the area has room
  Complete,  // the blank line was seen (or the area is full: what is there is the head)
  NotHttp,   // the bytes so far cannot begin "HTTP/"
};

// Where the head ends in bytes received so far: bodyStart is the first byte after the blank line
// (or bytes.size() when the head is taken as it is). A CR as the very last byte may be half of a
// pair, so it waits for one more byte unless final (the peer closed).
HeadScan scanHead(std::string_view bytes, bool final, size_t* bodyStart);

struct HttpHead {
  int status = 0;
  int64_t contentLength = 0;  // 0 = not given (also for a negative, absurd or malformed value)
  bool hasLastModified = false;
  CalendarTime lastModified;  // cleared when absent or unreadable
  std::string location;
  std::string server;
  std::string contentRange;
};

// Lengths above this are taken as not given.
inline constexpr int64_t kMaxContentLength = int64_t{1} << 50;

// Reads the head text (the bytes before the body). 0 with head filled, or kHttpNotHttp (412)
// when the first line does not begin "HTTP/" or has no three-digit status of 100 or more after its first word.
int parseHead(std::string_view text, HttpHead& head);

}  // namespace sx
