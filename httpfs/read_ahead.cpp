/*
 * Serves file pieces from two buffers that swap roles: fetch hands one to the caller while work
 * fills the other on a helper thread. Setting reading_ under lock_ gives the spare buffer to the
 * worker, and clearing it gives the buffer back. The calls to fetch must come from one thread,
 * since it uses current_ and pending_ partly without the lock.
 */
#include "httpfs/read_ahead.h"

#include <algorithm>

namespace sx {

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::work() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    changed_.wait(hold, [this] { return stop_ || reading_; });
    if (stop_) return;
    Piece& next = pieces_[1 - current_];
    // The read runs unlocked; next stays valid because fetch waits for reading_ to clear before it
    // swaps or resizes.
    hold.unlock();
    const long got = reader_(next.position, next.bytes.data(), next.size);
    hold.lock();
    next.got = got;
    reading_ = false;
    changed_.notify_all();
  }
}

long ReadAhead::waitForPending() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return !reading_; });
  pending_ = false;
  return pieces_[1 - current_].got;
}

std::optional<std::span<const char>> ReadAhead::fetch(uint64_t position, size_t size) {
  const bool hit = pending_ && pieces_[1 - current_].position == position;
  // Even a read for the wrong position is waited for, as its buffer is needed again below.
  if (pending_) waitForPending();
  if (hit) {
    current_ = 1 - current_;
  } else {
    Piece& piece = pieces_[current_];
    if (piece.bytes.size() < size) piece.bytes.resize(size);
    piece.position = position;
    piece.size = size;
    piece.got = reader_(position, piece.bytes.data(), size);
  }
  const Piece& piece = pieces_[current_];
  if (piece.got < 0) return std::nullopt;
  const size_t shown = std::min(static_cast<size_t>(piece.got), size);
  if (piece.got > 0) {
    Piece& next = pieces_[1 - current_];
    if (next.bytes.size() < size) next.bytes.resize(size);
    // After 40 bytes at position 0, the read ahead starts at 40, whatever size was asked for.
    next.position = position + shown;
    next.size = size;
    {
      std::lock_guard<std::mutex> hold(lock_);
      pending_ = reading_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread(&ReadAhead::work, this);
    changed_.notify_all();
  }
  return std::span<const char>(piece.bytes.data(), shown);
}

}  // namespace sx
