/*
 * Confines requests to permitted folders by putting them in canonical form before any comparison.
 * resolveUnder joins a relative request to one base, while confineToFolders looks for a folder
 * that holds an absolute path. Both write out only on success.
 */
#include "serving/served_path.h"

#include "core/strings.h"

namespace sx {

PathVerdict resolveUnder(std::string_view base, std::string_view request, std::string& out) {
  std::string root;
  PathVerdict verdict = canonicalPath(base, root);
  if (verdict != PathVerdict::Ok) return verdict;
  // A drive or a stream in the request would leave the folder: no ":" at all below it.
  if (findChar(request, ':') >= 0) return PathVerdict::Stream;
  size_t start = 0;
  while (start < request.size() && (request[start] == '/' || request[start] == '\\')) ++start;
  std::string joined = root;
  // An empty request, or one of separators only, names the base folder itself.
  if (start < request.size()) {
    if (joined.back() != '\\') joined += '\\';
    joined += request.substr(start);
  }
  std::string real;
  verdict = canonicalPath(joined, real);
  if (verdict != PathVerdict::Ok) return verdict;
  if (!pathWithin(root, real)) return PathVerdict::Outside;
  out = std::move(real);
  return PathVerdict::Ok;
}

PathVerdict confineToFolders(std::span<const std::string> folders, std::string_view path, std::string& out) {
  std::string real;
  PathVerdict verdict = canonicalPath(path, real);
  if (verdict != PathVerdict::Ok) return verdict;
  // A folder with no valid canonical form is passed over without ending the search; an empty list
  // gives Outside.
  for (const std::string& folder : folders) {
    std::string root;
    if (canonicalPath(folder, root) == PathVerdict::Ok && pathWithin(root, real)) {
      out = std::move(real);
      return PathVerdict::Ok;
    }
  }
  return PathVerdict::Outside;
}

}  // namespace sx
