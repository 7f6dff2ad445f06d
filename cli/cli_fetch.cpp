/*
 * Handles one HTTP request from arguments to exit code. The arguments are checked completely
 * before anything is sent, the platform's performFetch does the transfer and stores the body, and
 * the result is then described as text lines.
 */
#include "cli/cli_fetch.h"

#include "core/format.h"
#include "net/http_date.h"

namespace sx {

bool parseFetchArgs(const std::vector<std::string>& args, FetchOptions& options, const TextSink& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--offset" && hasValue) {
      const std::string& value = args[++i];
      // Eighteen digits stay below the int64 limit of about 9.2e18, so stoll cannot overflow; a
      // sign is refused as a non-digit.
      if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) {
        err("sonarix-cli fetch: --offset takes a byte count\n");
        return false;
      }
      options.offset = std::stoll(value);
    } else if (a == "-o" && hasValue) {
      options.output = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      err("sonarix-cli fetch: unexpected argument \"" + a + "\"\n");
      return false;
    } else if (options.url.empty()) {
      options.url = a;
    } else {
      err("sonarix-cli fetch: give one URL\n");
      return false;
    }
  }
  if (options.url.empty()) {
    err("sonarix-cli fetch: no URL given\n");
    return false;
  }
  return true;
}

std::string describeFetch(int result, const HttpHead& head, size_t bodyBytes) {
  std::string text = formatString(32, "result %d\n", result);
  // Zero means that no status was read. The header lines below are likewise left out when there is
  // nothing to show, while the result and body lines stay.
  if (head.status) text += formatString(32, "status %d\n", head.status);
  if (head.contentLength > 0) text += formatString(48, "content-length %d\n", head.contentLength);
  if (head.hasLastModified) text += "last-modified " + formatHttpDate(head.lastModified) + "\n";
  if (!head.location.empty()) text += "location " + head.location + "\n";
  if (!head.server.empty()) text += "server " + head.server + "\n";
  if (!head.contentRange.empty()) text += "content-range " + head.contentRange + "\n";
  text += formatString(48, "body %d\n", static_cast<int64_t>(bodyBytes));
  return text;
}

int fetchCommand(const std::vector<std::string>& args, bool pathsAreUtf8, const TextSink& out, const TextSink& err) {
  FetchOptions options;
  if (!parseFetchArgs(args, options, err)) return 2;
  HttpHead head;
  std::string body;
  int result = performFetch(options, pathsAreUtf8, head, body, err);
  // performFetch has already told the reason, so nothing goes to out.
  if (result < 0) return 1;
  out(describeFetch(result, head, body.size()));
  // A partial answer to --offset, 206, succeeds; a redirect such as 302 that comes back as the
  // result gives 1.
  return result >= 200 && result <= 299 ? 0 : 1;
}

}  // namespace sx
