#include "httpfs/body_sender.h"

#include <algorithm>

#include "httpfs/connection_store.h"
#include "httpfs/serve_rules.h"
#include "net/transfer_measure.h"

namespace sx {
namespace {

constexpr int kMostWaits = 100;  // throttle waits in a row: then at least a small piece goes out
constexpr int64_t kStarvedPiece = 100;

// Rounded down, as this window has always shown them; time left and speed stay as they were
// until there is a speed.
void updateProgress(HttpConnection& c, uint64_t position, uint64_t size, uint64_t sentHere, uint32_t elapsed) {
  constexpr MeasureRounding kDown{Rounding::Down, Rounding::Down, Rounding::Down};
  const TransferProgress p = measureTransfer(static_cast<int64_t>(position), static_cast<int64_t>(size),
                                             static_cast<int64_t>(sentHere), elapsed, kDown);
  c.progress = size == 0 ? 0 : p.progress;
  if (elapsed == 0) return;
  c.rate = p.speed;
  if (p.speed != 0) c.remaining = p.timeLeft;
}

void addToBudget(SendBudget& budget, uint32_t bytes, uint32_t now) {
  const uint32_t before = budget.sent.fetch_add(bytes);
  if (before + bytes < before) {  // 32-bit wrap: a fresh budget
    budget.sent = 0;
    budget.start = now;
  }
}

// The last connection to end resets the shared budget, and it may do so just after another
// transfer began: that transfer starts the budget again, from its own start, rather than run
// unthrottled.
void startBudget(SendBudget& budget, uint32_t start) {
  uint32_t idle = 0;
  // Succeeds only while start is 0, so of several transfers arriving together one sets it. Tick 0
  // is stored as 1, since 0 means not started.
  budget.start.compare_exchange_strong(idle, start == 0 ? 1 : start);
}

// Time the shared budget sat unused is not saved up: a download that starts while another one
// kept the budget alive gets at most a second's worth at once, then the limit's pace.
constexpr int64_t kMostSavedMs = 1000;

void forgetIdleAllowance(SendBudget& budget, int64_t limitPerMs, uint32_t now) {
  uint32_t start = budget.start.load();
  if (start == 0 || limitPerMs <= 0) return;
  const int64_t allowance = static_cast<int64_t>(now - start) * limitPerMs - static_cast<int64_t>(budget.sent.load());
  const int64_t most = limitPerMs * kMostSavedMs;
  if (allowance <= most) return;
  budget.start.compare_exchange_strong(start, start + static_cast<uint32_t>((allowance - most) / limitPerMs));
}

}  // namespace

void fitBuffer(std::vector<char>& buffer, size_t size) {
  if (buffer.size() < size) {
    buffer.resize(size);
  } else if (buffer.size() >= 4 * size) {
    // The factor of four keeps small changes in size from reallocating: for 100000 a buffer of
    // 399999 stays, one of 400000 shrinks.
    buffer.resize(size);
    buffer.shrink_to_fit();
  }
}

size_t nextChunkSize(size_t last, uint64_t sent, uint32_t elapsedMs, size_t first, size_t most) {
  const uint64_t pace = elapsedMs == 0 ? most : sent * 50 / elapsedMs;
  const uint64_t doubled = uint64_t{last} * 2;
  // 1000000 bytes in 100 ms give a pace of 500000, but after a chunk of 100000 the next is 200000.
  // The inner max keeps the clamp's bounds in order if most is below first.
  return static_cast<size_t>(std::clamp<uint64_t>(std::min(pace, doubled), first, std::max(first, most)));
}

int sendBody(HttpConnection& c, BodyPort& port, const BodyPlan& plan, std::vector<char>& chunk) {
  SendBudget& budget = *plan.budget;
  const bool ownLimit = c.speedLimit != 0;
  const bool unthrottled = c.shareListCount != 0 || (plan.play && !ownLimit);
  const bool countsGlobally = c.shareListCount == 0 && !plan.play && !ownLimit;
  // Without any limit the budget needs no clock.
  const bool paced = !unthrottled && (ownLimit || plan.globalLimit > 0);
  const char* data = nullptr;
  size_t used = 0, filled = 0, want = plan.firstChunk;
  uint64_t position = plan.position, sentHere = 0;
  int waits = 0;
  uint32_t lastProgress = port.ticks();  // moved on by the pacing's waits, which are not the client's
  bool released = false;                 // the buffers were given back in this stall
  while (true) {
    if (port.stopRequested()) return kStatusCancelled;
    if (used == filled) {
      if (position >= plan.size) return kStatusSent;
      if (!paced && filled != 0)
        want = nextChunkSize(want, sentHere, port.ticks() - plan.start, plan.firstChunk, plan.mostChunk);
      const size_t ask = static_cast<size_t>(std::min<uint64_t>(want, plan.size - position));
      const uint32_t beforeFetch = port.ticks();
      const std::optional<std::span<const char>> got = port.fetch(position, ask, chunk);
      lastProgress += port.ticks() - beforeFetch;  // a slow disk is no stalled client
      if (!got) return kStatusReadError;
      if (got->empty()) return kStatusSent;
      data = got->data();
      used = 0;
      filled = got->size();
    }
    const int64_t rest = static_cast<int64_t>(filled - used);
    int64_t piece = rest;
    if (paced) {
      const int64_t limit = ownLimit ? c.speedLimit.load() : plan.globalLimit;
      if (!ownLimit && budget.start == 0) startBudget(budget, plan.start);
      if (!ownLimit) forgetIdleAllowance(budget, limit, port.ticks());
      const uint32_t from = ownLimit ? plan.start : budget.start.load();
      const int64_t sent = ownLimit ? static_cast<int64_t>(sentHere) : static_cast<int64_t>(budget.sent.load());
      piece = throttledSendSize(limit, static_cast<int64_t>(port.ticks() - from), sent, rest);
    }
    if (piece <= 0) {
      if (++waits < kMostWaits) {
        const uint32_t before = port.ticks();
        port.sleep(kSendWaitMs);
        lastProgress += port.ticks() - before;
        continue;
      }
      piece = std::min(kStarvedPiece, rest);
    }
    waits = 0;
    const SendAttempt attempt = port.send(data + used, static_cast<size_t>(piece));
    if (attempt.kind == SendAttempt::Kind::Failed) return kStatusClosed;
    if (attempt.kind == SendAttempt::Kind::WouldBlock || attempt.count == 0) {
      const uint32_t stalled = port.ticks() - lastProgress;
      if (stalled >= plan.stallMs) return kStatusClosed;
      if (stalled >= kReleaseAfterMs && !released) {
        // What is not sent is read again when the client takes more, into a small buffer.
        released = true;
        used = filled = 0;
        want = plan.firstChunk;
        fitBuffer(chunk, plan.firstChunk);
        port.release();
        continue;
      }
      port.waitWritable(kSendWaitMs);
      continue;
    }
    used += attempt.count;
    position += attempt.count;
    sentHere += attempt.count;
    const uint32_t now = port.ticks();
    lastProgress = now;
    released = false;
    if (countsGlobally) addToBudget(budget, static_cast<uint32_t>(attempt.count), now);
    updateProgress(c, position, plan.size, sentHere, now - plan.start);
  }
}

}  // namespace sx
