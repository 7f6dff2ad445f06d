/*
 * Refuses each download with an error and code 1; the options are not read.
 */
#include "cli/cli_download.h"

namespace sx {

int performDownloads(const DownloadOptions&, const TextSink&, const TextSink& err) {
  err("sonarix-cli download: this build has no socket layer; use the Windows console program (sonarix-cli.exe)\n");
  return 1;
}

}  // namespace sx
