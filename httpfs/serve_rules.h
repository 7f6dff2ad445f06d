// The server's decisions that need no socket: which public files may go out, what part of a file
// a Range asks for and how fast a throttled send goes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "httpfs/request_head.h"
#include "httpfs/response_header.h"
#include "serving/path_safety.h"

namespace sx {

// The program's own files, told by name wherever they sit: settings and the temporary copies
// they are written through, logs, catalogue lists, CD catalogues, data files, programs and
// libraries, the board's files, and any path with a device name in it. No branch sends them.
bool programOwnFile(std::string_view path);

// A file of the web hosting or web-play folder sent without an account's rights: never one of
// the program's own; mediaOnly (web play without a login) allows media files only.
bool publicFileServable(std::string_view path, bool mediaOnly);

struct RangePlan {
  int code = 200;
  uint64_t offset = 0;
  uint64_t length = 0;
  std::optional<ContentRange> range;
};

// Our own downloader expects 200 with the tail from start (nothing to send from the end on).
// Every other client gets the standard answer to its range: 206 with the bytes asked for (the end
// cut to the file), 416 when none of them exist, 200 with the whole file without a range.
RangePlan planRange(std::optional<uint64_t> start, const std::optional<ByteRange>& range, uint64_t size,
                    std::string_view userAgent);

// Bytes that may go out now under a budget of limit bytes per millisecond since the start:
// the rest of the chunk without a limit, else what the budget leaves (0 or less: wait).
int64_t throttledSendSize(int64_t limitPerMs, int64_t elapsedMs, int64_t sent, int64_t rest);

// The share list ("SHARE.LST") of an account's group: the group's list file beside the program
// (the default group for an account without one); empty when the title cannot name a file.
std::string shareListFile(std::string_view programFolder, std::string_view group);

// The reply body of a command whose service is not part of this program yet.
constexpr const char* kNotReadyText = "이 기능은 아직 준비되지 않았습니다";

}  // namespace sx
