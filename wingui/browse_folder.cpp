/*
 * Adds or strips the trailing backslash around the folder browser: "C:\Music\" starts it as
 * "C:\Music", and that choice comes back as "C:\Music\".
 */
#include "wingui/browse_folder.h"

#include "core/files.h"

namespace sx {

std::string folderBrowserStart(std::string_view path) {
  std::string start(path);
  const size_t root = folderRootLength(start, false);
  if (!start.empty() && start.back() == '\\' && start.size() > root) start.pop_back();
  return start;
}

std::string folderBrowserResult(std::string_view chosen) {
  std::string out(chosen);
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

}  // namespace sx
