/*
 * Runs a page fetch over a ReplySource, apart from the sending. planFetch settles the host, port
 * and request text beforehand; exchangePage then calls readHead and, when there is a buffer,
 * readBody. Body bytes that arrived with the head travel between the two in bodyStart. The way the
 * source ended travels in ended, so a source that has already ended is not asked again.
 */
#include "net/http_exchange.h"

#include "core/memory.h"
#include "net/http_request.h"

namespace sx {

int readHead(ReplySource& source, const HttpTimeouts& timeouts, std::string_view already, HttpHead& head,
             std::string& bodyStart, Received::Kind& ended) {
  head = HttpHead{};
  ended = Received::Kind::Data;
  bodyStart.clear();
  std::string bytes(already.substr(0, kHeadArea));
  // With 600 bytes already received, 519 are scanned as head and the other 81 wait here, to be
  // joined again behind whatever the head leaves over.
  std::string rest(already.substr(bytes.size()));
  uint32_t start = source.ticks();
  bool final = false;
  size_t headEnd = 0;
  for (;;) {
    HeadScan scan = bytes.empty() && !final ? HeadScan::NeedMore : scanHead(bytes, final, &headEnd);
    if (scan == HeadScan::NotHttp) return kHttpNotHttp;
    if (scan == HeadScan::Complete) break;
    if (final) return kHttpNoConnection;  // nothing came at all
    uint32_t spent = source.ticks() - start;
    char chunk[kHeadArea];
    // Preset so that a used-up budget counts as a time-out without another receive. The budget
    // covers the whole head: with 4000 of 10000 ms spent, the next wait gets 6000.
    Received got{Received::Kind::TimedOut, 0};
    if (spent < timeouts.firstWaitMs) got = source.receive(chunk, kHeadArea - bytes.size(), timeouts.firstWaitMs - spent);
    if (got.kind == Received::Kind::Data) {
      bytes.append(chunk, got.count);
    } else {
      // The next scan takes the bytes at hand as the entire head, even without a blank line.
      final = true;
      ended = got.kind;
      if (bytes.empty()) return kHttpNoConnection;
    }
  }
  int result = parseHead(std::string_view(bytes).substr(0, headEnd), head);
  if (result != 0) return result;
  bodyStart = bytes.substr(headEnd) + rest;
  return 0;
}

int readBody(ReplySource& source, const HttpTimeouts& timeouts, const HttpHead& head, std::string_view bodyStart,
             char* buffer, size_t usable, size_t& stored, Received::Kind ended) {
  stored = bodyStart.size() < usable ? bodyStart.size() : usable;
  copyBytes(buffer, usable, bodyStart.data(), stored);
  if (bodyStart.size() > usable) return kHttpBufferFull;
  int64_t length = head.contentLength;
  for (;;) {
    // Tested before the full buffer, so a 100-byte body that exactly fills 100 usable bytes still
    // gives the status.
    if (length > 0) {
      if (static_cast<int64_t>(stored) == length) return head.status;
      if (static_cast<int64_t>(stored) > length) return kHttpLongBody;
    }
    if (stored == usable) return kHttpBufferFull;
    // An end met inside the head is replayed here as if receive had just reported it.
    Received got{ended, 0};
    if (ended == Received::Kind::Data) got = source.receive(buffer + stored, usable - stored, timeouts.silenceMs);
    switch (got.kind) {
      case Received::Kind::Data: stored += got.count; break;
      case Received::Kind::TimedOut: return kHttpSilentBody;
      // Without an announced length, closing the connection is the normal end of the body.
      case Received::Kind::Closed: return length > 0 ? kHttpShortBody : head.status;
      case Received::Kind::Failed: return kHttpShortBody;
    }
  }
}

PlannedRequest planFetch(std::string_view url, std::string_view raw) {
  PlannedRequest plan;
  SplitUrl split = splitUrl(url);
  plan.host = split.host;
  plan.port = split.port;
  if (split.hostTooLong || (split.hasScheme && !split.path)) {
    plan.result = kHttpBadRequest;
  } else if (!split.path) {
    // The raw text bypasses buildRequest, so the host and port are checked here instead.
    bool usable = !raw.empty() && !split.host.empty() && split.port >= 1;
    if (usable) plan.request = std::string(raw);
    else plan.result = kHttpBadRequest;
  } else {
    plan.result = buildRequest(split.host, split.port, *split.path, 0, plan.request);
  }
  return plan;
}

int exchangePage(ReplySource& source, const HttpTimeouts& timeouts, std::string_view already, char* buffer,
                 size_t& size, HttpHead* headOut) {
  HttpHead head;
  std::string bodyStart;
  bool room = buffer && size > 0;
  // One byte is kept for the terminator: a size of 10 stores at most 9 body bytes. A failed head
  // leaves size 0 and an empty string.
  size_t usable = room ? size - 1 : 0;
  size = 0;
  Received::Kind ended;
  int result = readHead(source, timeouts, already, head, bodyStart, ended);
  if (headOut) *headOut = head;
  if (result == 0 && room) result = readBody(source, timeouts, head, bodyStart, buffer, usable, size, ended);
  else if (result == 0) result = head.status;
  if (room) buffer[size] = 0;
  return result;
}

}  // namespace sx
