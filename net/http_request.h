// URLs and request texts of the HTTP client (HTTP/1.0, always GET).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sx {

inline constexpr int kDefaultHttpPort = 80;
// A host text holds at most this many bytes.
inline constexpr size_t kUrlHostLimit = 519;
// A request longer than this is refused, never cut.
inline constexpr size_t kRequestLimit = 1024;
// How the program names itself on the wire: its client's User-Agent and its servers' Server
// header (httpfs/server_identity.h), by which our client and server know each other.
inline constexpr char kUserAgent[] = "Sonarix/3.21";

// Result codes of the client besides the server's own status codes.
inline constexpr int kHttpBadRequest = 400;       // no path, no request text, or a request we refuse to build
inline constexpr int kHttpSilentBody = 408;       // no data for the silence bound while reading the body
inline constexpr int kHttpNotHttp = 412;          // the answer does not begin with "HTTP/"
inline constexpr int kHttpNoConnection = 484;     // no connection, or no answer within the first wait
inline constexpr int kHttpBufferFull = 485;       // the caller's buffer is full
inline constexpr int kHttpShortBody = 486;        // the connection ended before the announced length
inline constexpr int kHttpNoMemory = 500;
inline constexpr int kHttpLongBody = 210;         // more body bytes than the announced length

struct SplitUrl {
  std::string host;  // cut to kUrlHostLimit bytes; hostTooLong tells
  int port = kDefaultHttpPort;
  bool hasScheme = false;     // the URL had "://"
  bool hostTooLong = false;
  std::optional<std::string> path;  // the text after the first "/" behind the host, without it
};

// [scheme "://"] host [":" port] ["/" path]; the scheme is ignored. A port that is not a
// decimal number in 1..65535 gives port 0 (buildRequest refuses it).
SplitUrl splitUrl(std::string_view url, int defaultPort = kDefaultHttpPort);

// "GET /path HTTP/1.0" with Host (":port" unless 80), User-Agent, Accept and, for an offset
// above 0, "Range: bytes=N-". Bytes of the path at or below 32 and 127 are percent-encoded.
// 0 with the request in out, or kHttpBadRequest (out empty) when the host is empty or holds such
// bytes, the port is outside 1..65535 or the request would be longer than kRequestLimit.
int buildRequest(std::string_view host, int port, std::string_view path, int64_t resumeOffset, std::string& out);

}  // namespace sx
