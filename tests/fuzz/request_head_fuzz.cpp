// Request heads from the network: the parser never reads past the bytes, a decoded path stays
// within its limit, a path that passes has no ".." component, and header values hold no line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "httpfs/request_head.h"
#include "httpfs/response_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string path = sx::decodeRequestPath(input);
  if (path.size() > sx::kRequestPathLimit) std::abort();
  if (path.find('/') != std::string::npos) std::abort();

  const sx::RequestHead head = sx::parseRequestHead(input, 8080);
  if (head.bodyStart > size) std::abort();
  if (head.error == sx::HeadError::None && sx::climbsAbove(head.path)) std::abort();
  for (const std::string* value : {&head.userAgent, &head.host, &head.query, &head.authorization})
    if (value->find_first_of("\r\n") != std::string::npos) std::abort();
  if (head.userAgent.size() > 39 || head.host.size() > 259 || head.query.size() > sx::kQueryLimit) std::abort();
  sx::headComplete(input);

  // Whatever the song name, a header stays one line per field.
  sx::ResponseHeader header;
  header.isFile = true;
  header.filePath = "a.mp3";
  header.songName = input;
  header.icyUrl = input.substr(0, size / 2);
  const std::string text = sx::buildResponse(header);
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  if (lines > 12) std::abort();
  return 0;
}
