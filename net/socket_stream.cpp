#include "net/socket_stream.h"

namespace sx {

namespace {

uint32_t leftOf(uint32_t spent, uint32_t bound) { return spent < bound ? bound - spent : 0; }

}  // namespace

StreamEnd sendEvery(SocketStream& stream, const char* bytes, size_t length, uint32_t stallMs, size_t piece) {
  if (piece == 0) piece = 1;
  uint32_t progress = stream.ticks();
  while (length > 0) {
    const SendAttempt attempt = stream.send(bytes, length < piece ? length : piece);
    if (attempt.kind == SendAttempt::Kind::Failed) return StreamEnd::Failed;
    if (attempt.kind == SendAttempt::Kind::Sent && attempt.count > 0) {
      const size_t count = attempt.count < length ? attempt.count : length;
      bytes += count;
      length -= count;
      progress = stream.ticks();
      continue;
    }
    const uint32_t left = leftOf(stream.ticks() - progress, stallMs);
    if (left == 0) return StreamEnd::TimedOut;
    switch (stream.waitWritable(left)) {
      case StreamWait::Ready: break;
      case StreamWait::Stopped: return StreamEnd::Stopped;
      case StreamWait::TimedOut: return StreamEnd::TimedOut;
      case StreamWait::Failed: return StreamEnd::Failed;
    }
  }
  return StreamEnd::Done;
}

Received receiveWithin(SocketStream& stream, char* buffer, size_t size, uint32_t silenceMs, uint32_t lookMs) {
  const uint32_t start = stream.ticks();
  for (;;) {
    const uint32_t left = leftOf(stream.ticks() - start, silenceMs);
    const Received got = stream.receive(buffer, size, left < lookMs ? left : lookMs);
    if (got.kind != Received::Kind::TimedOut) return got;
    if (stream.stopRequested() || leftOf(stream.ticks() - start, silenceMs) == 0) return got;
  }
}

}  // namespace sx
