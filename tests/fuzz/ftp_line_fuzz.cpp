// FTP control lines from the network: the split never reads past the line, and whatever path an
// argument names stays below the virtual root, normalised and within its limit.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ftp/ftp_commands.h"
#include "ftp/ftp_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto split = sx::splitFtpLine(line);
  if (!split) return 0;
  if (split->word.size() + split->argument.size() > size) std::abort();
  const sx::FtpCommand command = sx::ftpCommandOf(split->word);
  for (int state = 0; state < 5; ++state)
    if (!sx::ftpAccepts(command, static_cast<sx::FtpState>(state)))
      sx::refuseFtpCommand(command, static_cast<sx::FtpState>(state));
  sx::ftpTypeReply(split->argument);
  sx::parseFtpPort(split->argument);
  sx::parseFtpTimeSetting(split->argument);

  for (std::string_view current : {"\\", "\\Music\\Pop"}) {
    const auto path = sx::ftpVirtualPath(current, split->argument);
    if (!path) continue;
    if (path->empty() || (*path)[0] != '\\' || path->size() > sx::kFtpPathLimit) std::abort();
    if (path->find("\\\\") != std::string::npos) std::abort();
    for (size_t at = 1; at < path->size();) {  // no "." or ".." component is left
      const size_t end = std::min(path->find('\\', at), path->size());
      const std::string_view part = std::string_view(*path).substr(at, end - at);
      if (part == "." || part == "..") std::abort();
      at = end + 1;
    }
    if (path->size() > 1 && path->back() == '\\') std::abort();
    if (path->find('/') != std::string::npos || path->find(':') != std::string::npos) std::abort();
    // Normalising again changes nothing.
    if (sx::ftpVirtualPath("\\", *path) != path) std::abort();
  }
  return 0;
}
