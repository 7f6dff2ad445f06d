#include "httpfs/request_head.h"

#include <vector>

#include "core/codings.h"
#include "core/cp949.h"
#include "core/cp949_unicode.h"

namespace sx {

namespace {

constexpr size_t kLineLimit = 1299;
constexpr size_t kUserAgentLimit = 39;
constexpr size_t kHostLimit = 259;

// Lines end at CR or LF; a CR LF or LF CR pair is one break. Each line is read up to 1,299 bytes.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    size_t end = at_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    // The excess of an overlong line is dropped rather than returned as another line, because at_
    // moves on from end, not from the cut.
    line = text_.substr(at_, end - at_ < kLineLimit ? end - at_ : kLineLimit);
    if (end < text_.size()) {
      const char first = text_[end++];
      // Only a differing second byte belongs to the same break: CR LF is one, while LF LF is two
      // and so yields an empty line.
      if (end < text_.size() && (text_[end] == '\r' || text_[end] == '\n') && text_[end] != first) ++end;
      ended_ = true;
    } else {
      ended_ = false;
    }
    at_ = end;
    return true;
  }
  size_t position() const { return at_; }
  bool lineEnded() const { return ended_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  bool ended_ = false;
};

std::string_view skipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return text.substr(at);
}

std::string_view firstToken(std::string_view text) {
  const size_t end = text.find_first_of(" \t");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

std::string cut(std::string_view text, size_t limit) {
  return std::string(text.substr(0, boundaryLength(text, limit)));
}

// Only the start counts: "bytes=500-999" gives 500, and the end is ignored. Another unit gives no
// range at all.
std::optional<uint64_t> rangeStartOf(std::string_view value) {
  if (!value.starts_with("bytes=")) return std::nullopt;
  uint64_t start = 0;
  for (size_t at = 6; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
    // Checked before multiplying: the largest start let through is 1844674407370955160, and ten
    // times that plus 9 still fits in 64 bits. A longer number counts as no range.
    if (start > (UINT64_MAX - 9) / 10) return std::nullopt;
    start = start * 10 + static_cast<uint64_t>(value[at] - '0');
  }
  return start;  // "bytes=-500" (a suffix range) reads as 0
}

// Digits only, without overflow.
std::optional<uint64_t> digitsOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || number > (UINT64_MAX - 9) / 10) return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number;
}

// "bytes=first-", "bytes=first-last" or "bytes=-count"; a list of ranges or anything else reads as
// no range, which a standard client then gets the whole file for.
std::optional<ByteRange> byteRangeOf(std::string_view value) {
  if (!value.starts_with("bytes=")) return std::nullopt;
  std::string_view asked = value.substr(6);
  while (!asked.empty() && (asked.back() == ' ' || asked.back() == '\t')) asked.remove_suffix(1);
  const size_t dash = asked.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view before = asked.substr(0, dash), after = asked.substr(dash + 1);
  ByteRange range;
  if (before.empty()) {
    range.last = digitsOf(after);
    if (!range.last) return std::nullopt;
    return range;
  }
  range.first = digitsOf(before);
  if (!range.first) return std::nullopt;
  if (!after.empty()) {
    range.last = digitsOf(after);
    if (!range.last || *range.last < *range.first) return std::nullopt;
  }
  return range;
}

int64_t numberOf(std::string_view value) {
  int64_t number = 0;
  size_t at = 0;
  // Digits stop being taken once another could overflow, so an overlong number is cut to its
  // leading digits. A value that does not begin with a digit gives 0, and the result is never
  // negative.
  while (at < value.size() && value[at] >= '0' && value[at] <= '9' && number < (INT64_MAX - 9) / 10)
    number = number * 10 + (value[at++] - '0');
  return number;
}

bool isHostByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
         c == '-' || c == '[' || c == ']';
}

// The host part of the addresses playlists carry; a value that could break out of a line or an
// address is not taken.
std::string hostOf(std::string_view value, int serverPort) {
  for (char c : value)
    if (!isHostByte(c)) return {};
  const std::string port = ":" + std::to_string(serverPort);
  const bool withPort = value.find(':') == std::string_view::npos && serverPort != 80;
  // Room for the port is set aside before the host is cut, so a long host cannot push it out: with
  // port 8000 the host keeps at most 254 of the 259 bytes.
  const size_t room = withPort ? kHostLimit - port.size() : kHostLimit;
  std::string host(value.substr(0, room));
  if (withPort) host += port;
  return host;
}

std::string toCp949(std::string_view utf8) {
  const std::u16string wide = utf8ToWide(utf8);
  std::vector<unsigned char> bytes;
  bytes.reserve(wide.size() * 2);
  // The converter takes bytes, so each UTF-16 unit is laid out low byte first, whatever the byte
  // order of the machine.
  for (char16_t unit : wide) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  std::string out(kRequestPathLimit + 1, '\0');
  out.resize(utf16ToCp949(bytes.data(), wide.size(), false, out.data(), out.size()));
  return out;
}

}  // namespace

std::string decodeRequestPath(std::string_view raw) {
  std::string text(raw);
  urlDecode(text);
  std::string path = looksUtf8(text) ? toCp949(text) : cut(text, kRequestPathLimit);
  // Replacing byte by byte cannot damage a Korean character: the second byte of a CP949 pair is
  // never "/" or "\".
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool climbsAbove(std::string_view path) {
  size_t at = 0;
  // The bound includes path.size() so that an empty last component is handled too. Only a
  // component that is exactly ".." matches: "a\..\b" climbs, "a..b" and "..." do not.
  while (at <= path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(at, end - at) == "..") return true;
    at = end + 1;
  }
  return false;
}

bool headComplete(std::string_view received) {
  LineSplitter lines(received);
  std::string_view line;
  while (lines.next(line))
    if (line.empty() && lines.lineEnded() && lines.position() > 0) return true;
  return false;
}

RequestHead parseRequestHead(std::string_view received, int serverPort) {
  RequestHead head;
  LineSplitter lines(received);
  std::string_view line;
  lines.next(line);
  const std::string_view method = firstToken(line);
  if (method != "GET" && method != "POST" && method != "HEAD") {
    head.error = HeadError::BadMethod;
    return head;
  }
  head.post = method == "POST";
  head.headOnly = method == "HEAD";
  const std::string_view url = firstToken(skipBlanks(line.substr(method.size())));
  const size_t question = url.find('?');
  if (question != std::string_view::npos) head.query = cut(url.substr(question + 1), kQueryLimit);
  const std::string path = decodeRequestPath(url.substr(0, question));
  if (path.empty()) {
    head.error = HeadError::EmptyPath;
    return head;
  }
  if (climbsAbove(path)) {
    head.error = HeadError::Climbs;
    return head;
  }
  head.path = path.starts_with("\\") ? path.substr(1) : path;

  while (lines.next(line)) {
    if (line.empty()) break;
    const std::string_view name = firstToken(line);
    const std::string_view value = skipBlanks(line.substr(name.size()));
    if (name == "User-Agent:") {
      head.userAgent = cut(value, kUserAgentLimit);
    } else if (name == "Host:") {
      head.host = hostOf(value, serverPort);
    } else if (name == "Range:") {
      head.rangeStart = rangeStartOf(value);
      head.range = byteRangeOf(value);
    } else if (name == "Content-Length:") {
      head.contentLength = numberOf(value);
    } else if (name == "Authorization:") {
      head.authorization = std::string(firstToken(skipBlanks(value.substr(firstToken(value).size()))));
    } else if (name == "MyConnection:") {
      head.keepAlive = value == "Keep-Alive";
    }
  }
  head.bodyStart = lines.position();
  return head;
}

}  // namespace sx
