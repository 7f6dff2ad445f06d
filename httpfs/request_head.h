// Reading a request head: the request line, the headers the server looks at, and the request
// path decoded into the program's own form ("\" separators, CP949).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sx {

constexpr size_t kRequestPathLimit = 519;  // bytes of a decoded path
constexpr size_t kQueryLimit = 519;

// Percent- and plus-decodes raw; a text whose first non-ASCII byte starts a three-byte UTF-8
// sequence is converted from UTF-8 to CP949; "/" becomes "\". At most 519 bytes.
std::string decodeRequestPath(std::string_view raw);

// Whether a decoded path climbs: a component ".." between "\" separators.
bool climbsAbove(std::string_view path);

// One byte range as a standard client asks for it: "first-", "first-last", or the last count bytes
// ("-count", first absent).
struct ByteRange {
  std::optional<uint64_t> first;
  std::optional<uint64_t> last;  // the count for a suffix range
};

enum class HeadError {
  None,
  BadMethod,   // anything but "GET", "POST" or "HEAD" (exact case)
  EmptyPath,   // the decoded path is empty
  Climbs,      // a ".." component
};

struct RequestHead {
  HeadError error = HeadError::None;
  bool post = false;
  bool headOnly = false;  // "HEAD": the answer's head without its body
  std::string path;       // decoded, leading "\" removed
  std::string query;      // the text after the first "?", at most 519 bytes
  std::string userAgent;  // at most 39 bytes
  std::string host;       // at most 259 bytes, ":port" added when the value has none and port is not 80
  std::optional<uint64_t> rangeStart;  // "Range: bytes=N-": digits only; a suffix range reads 0
  std::optional<ByteRange> range;      // the same header read strictly; absent when malformed or a list
  int64_t contentLength = 0;
  std::string authorization;  // the value's second token (Base64 of "user:password")
  bool keepAlive = false;     // "MyConnection: Keep-Alive"
  size_t bodyStart = 0;       // offset of the first body byte in the received text
  bool winamp() const { return userAgent.starts_with("WinampMPEG"); }
};

// Whether the received bytes hold a whole head (the empty line that ends it).
bool headComplete(std::string_view received);

// Parses a received head. Header names are compared exactly, colon included, as clients send
// them; a Host value with bytes outside letters, digits and ".:-[]" is dropped.
RequestHead parseRequestHead(std::string_view received, int serverPort);

}  // namespace sx
