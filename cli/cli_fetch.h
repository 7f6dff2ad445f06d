// "sonarix-cli fetch": the HTTP client from scripts. Prints the result code and the head as the
// client read it, writes the body to a file, exits 0 for a 2xx result.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "net/http_head.h"

namespace sx {

struct FetchOptions {
  int64_t offset = 0;  // a Range request from this byte when above 0
  std::string output;  // the body's file; none: the body is not kept
  std::string url;
};

// The body is kept in memory up to this size (a longer one gives 485).
inline constexpr size_t kFetchBodyLimit = size_t{16} << 20;

// Reads the arguments after the command word; false with the reason in err.
bool parseFetchArgs(const std::vector<std::string>& args, FetchOptions& options, const TextSink& err);

// "result N" then one line per header the client read, then "body N".
std::string describeFetch(int result, const HttpHead& head, size_t bodyBytes);

// 0 for 2xx, 1 otherwise; 2 on wrong usage.
int fetchCommand(const std::vector<std::string>& args, bool pathsAreUtf8, const TextSink& out, const TextSink& err);

// The platform side: the request made and the body stored (cli_fetch_win.cpp); natively it says
// that the build has no socket layer. Returns the result code, or -1 when not available.
int performFetch(const FetchOptions& options, bool pathsAreUtf8, HttpHead& head, std::string& body,
                 const TextSink& err);

}  // namespace sx
