#include "httpfs/file_sender_win.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/fsys.h"
#include "core/run_state.h"
#include "httpfs/connection_store.h"
#include "httpfs/serve_rules.h"
#include "net/winsock_win.h"

namespace sx {
namespace {

constexpr size_t kChunk = 100000;
constexpr int kMostWaits = 100;  // 100 ms each: then at least a small piece goes out
constexpr int64_t kStarvedPiece = 100;

void updateProgress(HttpConnection& c, uint64_t position, uint64_t size, uint64_t sentHere, DWORD start) {
  c.progress = static_cast<int>(position * 10000 / size);
  const DWORD elapsed = GetTickCount() - start;
  if (elapsed == 0) return;
  const uint64_t rate = std::min<uint64_t>(sentHere * 100 / elapsed, INT_MAX);  // units of 10 B/s
  c.rate = static_cast<int>(rate);
  if (rate != 0) c.remaining = static_cast<int>((size - position) / 10 / rate);
}

}  // namespace

int sendFileBody(HttpConnection& c, const FileSend& send) {
  SendBudget& budget = *send.budget;
  const bool unthrottled = c.shareListCount != 0 || (send.play && c.speedLimit == 0);
  const bool ownLimit = c.speedLimit != 0;
  const bool countsGlobally = c.shareListCount == 0 && !send.play && !ownLimit;
  std::string chunk(kChunk, '\0');
  size_t used = 0, filled = 0;
  uint64_t position = send.position, sentHere = 0;
  int waits = 0;
  while (true) {
    if (runState().forceCloseConnections || c.abort) return kStatusCancelled;
    if (used == filled) {
      const long got = send.file->readAt(static_cast<int64_t>(position), chunk.data(), chunk.size());
      if (got < 0) return kStatusReadError;
      if (got == 0) return kStatusSent;
      used = 0;
      filled = static_cast<size_t>(got);
    }
    const int64_t rest = static_cast<int64_t>(filled - used);
    int64_t piece = rest;
    if (!unthrottled) {
      const int64_t limit = ownLimit ? c.speedLimit.load() : send.globalLimit;
      const DWORD from = ownLimit ? send.start : budget.start.load();
      const int64_t sent = ownLimit ? static_cast<int64_t>(sentHere) : static_cast<int64_t>(budget.sent.load());
      piece = throttledSendSize(limit, static_cast<int64_t>(GetTickCount() - from), sent, rest);
    }
    if (piece <= 0) {
      if (++waits < kMostWaits) {
        Sleep(100);
        continue;
      }
      piece = std::min(kStarvedPiece, rest);
    }
    waits = 0;
    if (sendAll(send.socket, chunk.data() + used, static_cast<size_t>(piece)) != 0) return kStatusClosed;
    used += static_cast<size_t>(piece);
    position += static_cast<uint64_t>(piece);
    sentHere += static_cast<uint64_t>(piece);
    if (countsGlobally) {
      const uint32_t before = budget.sent.fetch_add(static_cast<uint32_t>(piece));
      if (before + static_cast<uint32_t>(piece) < before) {  // 32-bit wrap: a fresh budget
        budget.sent = 0;
        budget.start = GetTickCount();
      }
    }
    updateProgress(c, position, send.size, sentHere, send.start);
  }
}

}  // namespace sx
