/*
 * Makes the request over Winsock and optionally saves the body. The body is complete in memory
 * before the file is opened, so networking can stop first.
 */
#include "cli/cli_fetch.h"

#include <vector>

#include "core/fsys.h"
#include "net/http_client_win.h"
#include "net/http_request.h"
#include "net/winsock_win.h"

namespace sx {

int performFetch(const FetchOptions& options, bool, HttpHead& head, std::string& body, const TextSink& err) {
  if (!startNetworking()) {
    err("sonarix-cli fetch: the socket library did not start\n");
    return -1;
  }
  SplitUrl split = splitUrl(options.url);
  std::string request;
  int result = kHttpBadRequest;
  // A URL without a usable host or path keeps the bad-request result, and nothing is sent.
  if (split.path && !split.hostTooLong) result = buildRequest(split.host, split.port, *split.path, options.offset, request);
  if (result == 0) {
    std::vector<char> buffer(kFetchBodyLimit + 1);
    size_t size = buffer.size();
    // size goes in as the buffer's capacity and comes back as the body's length.
    result = fetchRequest(nullptr, split.host, split.port, request, buffer.data(), size, HttpTimeouts{}, &head);
    body.assign(buffer.data(), size);
  }
  stopNetworking();
  // Other results store their body too, so a 404 page lands in the file.
  if (!options.output.empty() && result != kHttpBadRequest && result != kHttpNoConnection) {
    File file;
    if (!file.open(options.output, File::Mode::Write) || !file.writeAll(body) || !file.close()) {
      err("sonarix-cli fetch: cannot write \"" + options.output + "\"\n");
      return -1;
    }
  }
  return result;
}

}  // namespace sx
