// A peer on a simulated clock behind the socket seam: sends take no time unless told, waits and
// sleeps move the clock, and the script says what arrives, when the peer stalls and how it ends.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/socket_stream.h"

namespace sxtest {

class ScriptedStream : public sx::SocketStream {
 public:
  uint32_t clock = 1000;

  // What the peer takes.
  size_t takes = SIZE_MAX;      // most bytes per send
  size_t stallAt = SIZE_MAX;    // once this much was taken, it takes nothing for stallMs
  uint32_t stallMs = 0;
  bool failSends = false;
  uint32_t msPerSend = 1;
  std::string sent;
  std::vector<size_t> sendSizes;  // the bytes each accepted send carried

  // What the peer sends: pieces in order, each arriving delayMs after the one before; then the
  // peer closes, fails or falls silent.
  struct Piece {
    uint32_t delayMs;
    std::string bytes;
  };
  std::deque<Piece> incoming;
  enum class End { Close, Fail, Silence } end = End::Close;

  uint32_t stopAt = 0;               // the stop flag holds from this clock on (0 = never)
  size_t stopAfterSent = SIZE_MAX;   // or once this much was taken
  uint32_t longestWait = 0;

  sx::SendAttempt send(const char* bytes, size_t size) override {
    if (failSends) return {sx::SendAttempt::Kind::Failed, 0};
    if (sent.size() >= stallAt && stallMs > 0 && stallUntil_ == 0) stallUntil_ = clock + stallMs;
    if (clock < stallUntil_) return {sx::SendAttempt::Kind::WouldBlock, 0};
    size_t n = size < takes ? size : takes;
    if (sent.size() < stallAt && sent.size() + n > stallAt) n = stallAt - sent.size();
    sent.append(bytes, n);
    sendSizes.push_back(n);
    clock += msPerSend;
    return {sx::SendAttempt::Kind::Sent, n};
  }

  sx::StreamWait waitWritable(uint32_t ms) override {
    longestWait = ms > longestWait ? ms : longestWait;
    if (stopRequested()) return sx::StreamWait::Stopped;
    const uint32_t ready = clock < stallUntil_ ? stallUntil_ - clock : 0;
    advance(ready < ms ? ready : ms);
    if (stopRequested()) return sx::StreamWait::Stopped;
    return clock >= stallUntil_ ? sx::StreamWait::Ready : sx::StreamWait::TimedOut;
  }

  sx::StreamWait waitReadable(uint32_t ms) override {
    if (stopRequested()) return sx::StreamWait::Stopped;
    if (incoming.empty() && end != End::Silence) return sx::StreamWait::Ready;
    const uint32_t delay = incoming.empty() ? UINT32_MAX : incoming.front().delayMs;
    const uint32_t waited = delay < ms ? delay : ms;
    const uint32_t moved = advance(waited);
    if (!incoming.empty()) incoming.front().delayMs -= moved;
    if (stopRequested()) return sx::StreamWait::Stopped;
    return moved == delay ? sx::StreamWait::Ready : sx::StreamWait::TimedOut;
  }

  sx::Received receive(char* buffer, size_t size, uint32_t timeoutMs) override {
    longestWait = timeoutMs > longestWait ? timeoutMs : longestWait;
    if (stopRequested()) return {sx::Received::Kind::TimedOut, 0};
    if (incoming.empty()) {
      if (end == End::Close) return {sx::Received::Kind::Closed, 0};
      if (end == End::Fail) return {sx::Received::Kind::Failed, 0};
    }
    if (waitReadable(timeoutMs) != sx::StreamWait::Ready || incoming.empty()) return {sx::Received::Kind::TimedOut, 0};
    Piece& piece = incoming.front();
    const size_t n = size < piece.bytes.size() ? size : piece.bytes.size();
    piece.bytes.copy(buffer, n);
    piece.bytes.erase(0, n);
    if (piece.bytes.empty()) incoming.pop_front();
    return {sx::Received::Kind::Data, n};
  }

  void sleep(uint32_t ms) override { advance(ms); }
  uint32_t ticks() override { return clock; }
  bool stopRequested() override { return (stopAt != 0 && clock >= stopAt) || sent.size() >= stopAfterSent; }

 private:
  // A stop ends a wait early, as the real stream does.
  uint32_t advance(uint32_t ms) {
    if (stopAt > clock && stopAt - clock < ms) ms = stopAt - clock;
    clock += ms;
    return ms;
  }
  uint32_t stallUntil_ = 0;
};

}  // namespace sxtest
