/*
 * Fetches pages, probes remote files and looks up the public address over blocking calls on a
 * socket. Each operation builds its request first, then connects, sends and reads, and a guard
 * closes the socket on return. fetchPage plans the request and leaves the connection to
 * fetchRequest; probeUrl stops after the head, which is enough for remoteDiffers.
 */
#include "net/http_client_win.h"

#include <string>
#include <vector>

#include "net/address_text.h"
#include "net/connect_dialog_win.h"
#include "net/http_checks.h"
#include "net/http_request.h"
#include "net/winsock_win.h"

namespace sx {

namespace {

// Closes the socket on every path.
struct SocketGuard {
  SOCKET socket = kNoSocket;
  ~SocketGuard() { closeSocketIfOpen(socket); }
};

}  // namespace

int sendRequest(SOCKET socket, std::string_view host, int port, std::string_view path, int64_t resumeOffset) {
  std::string request;
  // A refused request is reported before anything is sent; otherwise the result is sendText's, 0
  // on success.
  if (int refused = buildRequest(host, port, path, resumeOffset, request)) return refused;
  return sendText(socket, request);
}

int fetchPage(WindowHandle owner, std::string_view url, char* buffer, size_t& size, const HttpTimeouts& timeouts,
              HttpHead* head) {
  // The buffer's text is the request only in raw mode; otherwise it is not looked at (it may
  // hold anything).
  SplitUrl split = splitUrl(url);
  std::string_view raw;
  // Raw mode needs an address with neither scheme nor path. The scan stops one short of size, so a
  // buffer without a terminator is not read past its end.
  if (!split.hasScheme && !split.path && buffer && size > 0) {
    size_t length = 0;
    while (length + 1 < size && buffer[length]) ++length;
    raw = std::string_view(buffer, length);
  }
  PlannedRequest plan = planFetch(url, raw);
  // On failure the buffer becomes an empty text and size 0, so the caller does not take its old
  // contents, possibly the raw request, for a page.
  if (plan.result != 0) {
    if (buffer && size > 0) buffer[0] = 0;
    size = 0;
    return plan.result;
  }
  return fetchRequest(owner, plan.host, plan.port, plan.request, buffer, size, timeouts, head);
}

int fetchRequest(WindowHandle owner, std::string_view host, int port, std::string_view request, char* buffer,
                 size_t& size, const HttpTimeouts& timeouts, HttpHead* head) {
  SocketGuard guard;
  char first[kHeadArea];
  size_t firstCount = 0;
  if (owner) {
    // The dialog sends the request itself and may already have read the start of the answer; those
    // firstCount bytes are handed to exchangePage below so that they are not lost.
    guard.socket = connectWithProgress(static_cast<HWND>(owner), host, port, request, first, sizeof first, firstCount,
                                       timeouts.dialogMs);
  } else {
    guard.socket = connectToHost(host, port);
    if (guard.socket != kNoSocket && sendText(guard.socket, request) != 0) closeSocketIfOpen(guard.socket);
  }
  if (guard.socket == kNoSocket) {
    if (buffer && size > 0) buffer[0] = 0;
    size = 0;
    return kHttpNoConnection;
  }
  SocketSource source(guard.socket);
  return exchangePage(source, timeouts, std::string_view(first, firstCount), buffer, size, head);
}

int probeUrl(std::string_view url, int64_t& length, CalendarTime& lastModified, const HttpTimeouts& timeouts) {
  // Both results are cleared first, so a caller that gets an error does not see values from an
  // earlier probe.
  length = 0;
  lastModified = CalendarTime{};
  SplitUrl split = splitUrl(url);
  if (!split.path || split.hostTooLong) return kHttpBadRequest;
  std::string request;
  if (int refused = buildRequest(split.host, split.port, *split.path, 0, request)) return refused;
  SocketGuard guard;
  guard.socket = connectToHost(split.host, split.port);
  if (guard.socket == kNoSocket || sendText(guard.socket, request) != 0) return kHttpNoConnection;
  SocketSource source(guard.socket);
  HttpHead head;
  std::string bodyStart;
  Received::Kind ended;
  // Only the head is read; the guard then closes the connection with whatever body was still to
  // come.
  int result = readHead(source, timeouts, "", head, bodyStart, ended);
  if (result != 0) return result;
  length = head.contentLength;
  lastModified = head.lastModified;
  return head.status;
}

bool remoteDiffers(std::string_view url, std::string_view localPath) {
  HttpHead head;
  int status = probeUrl(url, head.contentLength, head.lastModified);
  // A failed probe or another status says nothing about the file, so it counts as not different.
  if (status != 200) return false;
  return remoteCopyDiffers(status, head, localFileFacts(localPath));
}

bool lookupPublicAddress(WindowHandle owner, std::string_view echoHost) {
  // The old address is dropped first, so a failed lookup does not leave an outdated one behind.
  setPublicAddress("");
  if (echoHost.empty()) return false;
  std::string url = "http://" + std::string(echoHost) + "/" + kAddressEchoPath;
  char page[kPublicAddressSize] = "";
  size_t size = sizeof page;
  std::string address;
  // size goes in as the buffer's capacity and comes back as the page's length, which bounds the
  // text that is checked.
  if (fetchPage(owner, url, page, size) == 200 && acceptEchoedAddress(std::string_view(page, size), address)) {
    setPublicAddress(address);
    return true;
  }
  // The local end of a connection to the same host is the best guess left.
  SplitUrl split = splitUrl(url);
  SocketGuard guard;
  guard.socket = connectToHost(split.host, split.port);
  // No request is sent on this connection; it only shows which local address the system chose. The
  // result stays false although an address may now be set, so callers can tell a guess from an
  // echoed address.
  if (guard.socket != kNoSocket) setPublicAddress(formatAddress(localAddress(guard.socket)));
  return false;
}

}  // namespace sx
