/*
 * Splits a URL into its parts and builds the GET request text from such parts. splitUrl does not
 * fail; it marks what it could not accept with port 0 or hostTooLong, and the refusal is left to
 * buildRequest or the caller.
 */
#include "net/http_request.h"

#include "core/format.h"

namespace sx {

namespace {

bool isControlOrBlank(unsigned char c) { return c <= 32 || c == 127; }

int parsePort(std::string_view text) {
  // Five digits at most keep the value far from overflow; 0 serves as the mark for an unusable
  // port.
  if (text.empty() || text.size() > 5) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535 ? value : 0;
}

void appendEncodedPath(std::string& out, std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : path) {
    // Where char is signed, bytes above 127 would be negative and pass for control characters
    // without this cast.
    unsigned char byte = static_cast<unsigned char>(c);
    // A blank (32) becomes "%20". A '%' is copied as it is, so a path that is already encoded is
    // not encoded twice.
    if (isControlOrBlank(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

}  // namespace

SplitUrl splitUrl(std::string_view url, int defaultPort) {
  SplitUrl split;
  split.port = defaultPort;
  size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    split.hasScheme = true;
    url.remove_prefix(scheme + 3);
  }
  size_t slash = url.find('/');
  std::string_view hostPart = url.substr(0, slash);
  // "host/" gives an empty path and "host" gives none; planFetch treats the two differently.
  if (slash != std::string_view::npos) split.path = std::string(url.substr(slash + 1));
  size_t colon = hostPart.find(':');
  if (colon != std::string_view::npos) {
    split.port = parsePort(hostPart.substr(colon + 1));
    hostPart = hostPart.substr(0, colon);
  }
  if (hostPart.size() > kUrlHostLimit) {
    split.hostTooLong = true;
    hostPart = hostPart.substr(0, kUrlHostLimit);
  }
  split.host = std::string(hostPart);
  return split;
}

int buildRequest(std::string_view host, int port, std::string_view path, int64_t resumeOffset, std::string& out) {
  out.clear();
  if (host.empty() || port < 1 || port > 65535) return kHttpBadRequest;
  // A line break in the host would end the Host line early and start another header.
  for (char c : host)
    if (isControlOrBlank(static_cast<unsigned char>(c))) return kHttpBadRequest;
  std::string request = "GET /";
  appendEncodedPath(request, path);
  request += " HTTP/1.0\r\nHost: ";
  request += host;
  if (port != kDefaultHttpPort) request += formatString(16, ":%d", port);
  request += "\r\nUser-Agent: ";
  request += kUserAgent;
  request += "\r\nAccept: */*\r\n";
  if (resumeOffset > 0) request += formatString(48, "Range: bytes=%d-\r\n", resumeOffset);
  request += "\r\n";
  if (request.size() > kRequestLimit) return kHttpBadRequest;
  // Handed over only after the size check, so out stays empty on every refusal.
  out = std::move(request);
  return 0;
}

}  // namespace sx
