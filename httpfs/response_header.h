// The one header every answer of the server carries, and the content type of a file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sx {

// The type by the path's extension (ignoring case); an MP3 file goes to a desktop browser as
// "application/download" (saved, not played) and to players as "audio/mpeg".
std::string_view contentTypeFor(std::string_view path, std::string_view userAgent);

struct ContentRange {
  uint64_t first = 0;
  uint64_t last = 0;
  uint64_t total = 0;
  bool unsatisfied = false;  // "bytes */total": no byte of the range exists
};

struct ResponseHeader {
  int code = 200;
  std::string_view reason = "OK";
  std::string_view date;          // now, as an HTTP date
  std::string_view contentType;   // empty: "text/html" for a page, by the file's path for a file
  // A file: its path, length to send, last-write time as an HTTP date and attribute bits (or none).
  std::string_view filePath;
  bool isFile = false;
  uint64_t length = 0;
  std::string_view lastModified;
  std::optional<uint32_t> attributes;
  std::optional<ContentRange> range;  // a partial answer's "Content-Range: bytes first-last/total"
  std::string_view userAgent;
  int viewMini = 0;
  // MP3 files: the icy lines, from the station's name, the song's name and the IcyUrl setting.
  std::string_view serverSign;
  std::string_view songName;
  std::string_view icyUrl;
  std::string_view localStamp;  // now, local time, 14 digits
  std::string_view body;        // a page's text (a file has none)
  bool closes = false;          // "Connection: close": a standard client learns the server closes
  // A 401 for a standard client names the realm it may log in to.
  bool asksLogin = false;
};

// The header and, for a page, its body: one text, sent in one piece.
std::string buildResponse(const ResponseHeader& header);

// The icy-url line for an icy-name text ("icy-name:" and what follows), or "" without IcyUrl.
std::string icyUrlLine(std::string_view icyUrl, int viewMini, std::string_view localStamp, std::string_view icyName);

}  // namespace sx
