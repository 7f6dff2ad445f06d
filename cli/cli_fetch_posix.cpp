/*
 * Refuses each request with an error and -1, leaving head and body untouched.
 */
#include "cli/cli_fetch.h"

namespace sx {

int performFetch(const FetchOptions&, bool, HttpHead&, std::string&, const TextSink& err) {
  err("sonarix-cli fetch: this build has no socket layer; use the Windows console program (sonarix-cli.exe)\n");
  return -1;
}

}  // namespace sx
