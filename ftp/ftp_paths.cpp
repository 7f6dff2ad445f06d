/*
 * Turns a client's path argument into one normal form that the other functions can rely on. The
 * argument is first joined to the current directory as text, then taken apart and rebuilt
 * component by component, so "." and ".." are resolved before the length is checked. Display form
 * and depth are derived from the result.
 */
#include "ftp/ftp_paths.h"

#include <vector>

#include "serving/path_safety.h"

namespace sx {

namespace {

std::vector<std::string_view> componentsOf(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  // The bound includes size(), so an empty path or a trailing "\" yields a last empty part;
  // callers skip empty parts.
  while (at <= path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

}  // namespace

std::optional<std::string> ftpVirtualPath(std::string_view currentDirectory, std::string_view argument) {
  std::string text = argument.starts_with("-") ? std::string(".") : std::string(argument);
  for (char& c : text)
    if (c == '/') c = '\\';
  const bool root = text == "\\";
  if (!root && text.ends_with("\\")) text.pop_back();

  std::string joined;
  if (root || text.starts_with("\\")) {
    joined = text;
  } else if (text.empty() || text == ".") {
    joined = std::string(currentDirectory);
  } else if (text == "..") {
    // The parent of the current directory; CDUP at the root stays there.
    joined = std::string(currentDirectory);
    const size_t slash = joined.rfind('\\');
    // "\share\sub" becomes "\share"; "\share" becomes empty, which turns into "\" at the end.
    joined.resize(slash == std::string::npos ? 0 : slash);
  } else {
    joined = std::string(currentDirectory) + "\\" + text;
  }

  // These views point into joined, which must not change while they are in use.
  std::vector<std::string_view> kept;
  for (std::string_view part : componentsOf(joined)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Unlike a lone ".." at the root, a longer path that climbs too far is refused: "\a\..\.."
      // gives nothing.
      if (kept.empty()) return std::nullopt;  // above the root
      kept.pop_back();
      continue;
    }
    if (checkComponent(part) != PathVerdict::Ok) return std::nullopt;
    kept.push_back(part);
  }
  std::string path;
  for (std::string_view part : kept) path.append("\\").append(part);
  if (path.empty()) path = "\\";
  if (path.size() > kFtpPathLimit) return std::nullopt;
  return path;
}

std::string ftpDisplayPath(std::string_view virtualPath) {
  if (virtualPath.empty() || virtualPath == "\\") return "/";
  std::string display(virtualPath);
  for (char& c : display)
    if (c == '\\') c = '/';
  return display;
}

// Skipping empty parts makes "\" count 0, while "\share\sub" counts 2.
int ftpPathDepth(std::string_view virtualPath) {
  int depth = 0;
  for (std::string_view part : componentsOf(virtualPath))
    if (!part.empty()) ++depth;
  return depth;
}

}  // namespace sx
