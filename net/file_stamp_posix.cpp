/*
 * Sets a file's access and write times with utimensat, after turning backslashes into slashes and
 * moving the time from the 1601 to the 1970 epoch; earlier times are refused because the unsigned
 * difference would wrap.
 */
#include "net/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "core/time_text.h"

namespace sx {

bool stampFileTimes(std::string_view path, uint64_t fileTime) {
  std::string host(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  if (fileTime < kUnixEpochFileTime) return false;
  const uint64_t since = fileTime - kUnixEpochFileTime;
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(since / kFileTimePerSecond);
  times[0].tv_nsec = static_cast<long>(since % kFileTimePerSecond * 100);
  times[1] = times[0];
  return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0;
}

}  // namespace sx
