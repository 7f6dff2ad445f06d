#include "net/http_head.h"

#include "core/strings.h"
#include "net/http_date.h"
#include "net/http_request.h"

namespace sx {

namespace {

constexpr std::string_view kHttpPrefix = "HTTP/";

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Length of the line end at pos (CR, LF, CR LF or LF CR); 0 when none is there.
size_t lineEndLength(std::string_view bytes, size_t pos) {
  if (pos >= bytes.size() || !isLineEnd(bytes[pos])) return 0;
  if (pos + 1 < bytes.size() && isLineEnd(bytes[pos + 1]) && bytes[pos + 1] != bytes[pos]) return 2;
  return 1;
}

// Splits the first blank-separated word off text.
std::string_view takeWord(std::string_view& text) {
  size_t start = 0;
  while (start < text.size() && isBlankOrTab(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !isBlankOrTab(text[end])) ++end;
  std::string_view word = text.substr(start, end - start);
  text = trimmed(text.substr(end));
  return word;
}

int64_t parseLength(std::string_view text) {
  if (text.empty() || text.size() > 16) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= kMaxContentLength ? value : 0;
}

bool parseStatus(std::string_view line, int& status) {
  takeWord(line);
  std::string_view code = takeWord(line);
  if (code.size() != 3) return false;
  int value = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  status = value;
  return value >= 100;  // a status of 0 would read as success to some callers
}

}  // namespace

HeadScan scanHead(std::string_view bytes, bool final, size_t* bodyStart) {
  size_t prefix = bytes.size() < kHttpPrefix.size() ? bytes.size() : kHttpPrefix.size();
  if (bytes.substr(0, prefix) != kHttpPrefix.substr(0, prefix)) return HeadScan::NotHttp;
  if (bytes.size() > kHeadArea) bytes = bytes.substr(0, kHeadArea);
  size_t pos = 0;
  bool lineEmpty = true;
  while (pos < bytes.size()) {
    size_t end = lineEndLength(bytes, pos);
    if (end == 0) {
      lineEmpty = false;
      ++pos;
      continue;
    }
    // A lone CR at the end may be the first half of CR LF; so may a lone LF ending a header
    // (LF CR). A lone LF ending the blank line is taken as the whole line end.
    bool atEnd = end == 1 && pos + 1 == bytes.size() && !final && bytes.size() < kHeadArea;
    if (atEnd && (bytes[pos] == '\r' || !lineEmpty)) return HeadScan::NeedMore;
    pos += end;
    if (lineEmpty) {
      *bodyStart = pos;
      return HeadScan::Complete;
    }
    lineEmpty = true;
  }
  if (final || bytes.size() >= kHeadArea) {
    *bodyStart = bytes.size();
    return HeadScan::Complete;
  }
  return HeadScan::NeedMore;
}

int parseHead(std::string_view text, HttpHead& head) {
  head = HttpHead{};
  bool first = true;
  size_t pos = 0;
  while (pos < text.size() || first) {
    size_t end = pos;
    while (end < text.size() && !isLineEnd(text[end])) ++end;
    std::string_view line = text.substr(pos, end - pos);
    if (line.size() > kHeadLineSize - 1) line = line.substr(0, kHeadLineSize - 1);
    size_t ending = lineEndLength(text, end);
    pos = end + ending;
    if (first) {
      if (line.substr(0, kHttpPrefix.size()) != kHttpPrefix || !parseStatus(line, head.status)) {
        head = HttpHead{};
        return kHttpNotHttp;
      }
      first = false;
      continue;
    }
    if (line.empty()) break;
    std::string_view name = takeWord(line);
    if (name == "Content-Length:") {
      head.contentLength = parseLength(line);
    } else if (name == "Last-Modified:") {
      head.hasLastModified = parseHttpDate(line, head.lastModified);
      if (!head.hasLastModified) head.lastModified = CalendarTime{};
    } else if (name == "Location:") {
      head.location = std::string(line);
    } else if (name == "Server:") {
      head.server = std::string(line);
    } else if (name == "Content-Range:") {
      head.contentRange = std::string(line);
    }
  }
  return 0;
}

}  // namespace sx
