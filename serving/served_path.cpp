/*
 * Turns the path forms that clients send into canonical real paths and tests them against the
 * permitted folders. Folders and requests both go through systemPath, so that pathWithin compares
 * like with like. resolveUnder joins a relative request to its base first, while the absolute
 * forms go to confineToRoots with a list of roots. resolveLocationPath instead maps a numbered
 * location and reports its verdicts in the result.
 */
#include "serving/served_path.h"

#include <algorithm>
#include <vector>

#include "catalog/locations.h"
#include "core/fsys.h"
#include "core/strings.h"

namespace sx {

namespace {

// The canonical form with the system's long names for short aliases ("PRIV~YWO"), so that
// confinement and the folder rules compare the names they were written with.
PathVerdict systemPath(std::string_view path, std::string& out) {
  std::string canonical;
  const PathVerdict verdict = canonicalPath(path, canonical);
  if (verdict != PathVerdict::Ok) return verdict;
  std::string longer = longPathForm(canonical);
  if (longer == canonical) {
    out = std::move(canonical);
    return PathVerdict::Ok;
  }
  // The expanded names have not been checked yet and may be longer, so they go through the
  // component checks and the length limit again.
  return canonicalPath(longer, out);
}

// A path inside one of roots, which are in the form systemPath gives.
PathVerdict confineToRoots(std::span<const std::string> roots, std::string_view path, std::string& out) {
  std::string real;
  const PathVerdict verdict = systemPath(path, real);
  if (verdict != PathVerdict::Ok) return verdict;
  for (const std::string& root : roots) {
    if (pathWithin(root, real)) {
      out = std::move(real);
      return PathVerdict::Ok;
    }
  }
  return PathVerdict::Outside;
}

}  // namespace

PathVerdict resolveUnder(std::string_view base, std::string_view request, std::string& out) {
  std::string root;
  PathVerdict verdict = systemPath(base, root);
  if (verdict != PathVerdict::Ok) return verdict;
  // A drive or a stream in the request would leave the folder: no ":" at all below it.
  if (findChar(request, ':') >= 0) return PathVerdict::Stream;
  size_t start = 0;
  while (start < request.size() && (request[start] == '/' || request[start] == '\\')) ++start;
  // Root "D:\MP3" and request "/a/b.mp3" join to "D:\MP3\a/b.mp3", which systemPath turns into
  // "D:\MP3\a\b.mp3". An empty request, or one of separators only, resolves to the base itself.
  std::string joined = root;
  if (start < request.size()) {
    if (joined.back() != '\\') joined += '\\';
    joined += request.substr(start);
  }
  std::string real;
  verdict = systemPath(joined, real);
  if (verdict != PathVerdict::Ok) return verdict;
  // Tested on the expanded path, because that is the one handed out.
  if (!pathWithin(root, real)) return PathVerdict::Outside;
  out = std::move(real);
  return PathVerdict::Ok;
}

PathVerdict confineToFolders(std::span<const std::string> folders, std::string_view path, std::string& out) {
  std::vector<std::string> roots;
  for (const std::string& folder : folders) {
    std::string root;
    // A folder that does not resolve is left out and so admits nothing; with no roots left, a
    // well-formed path gets Outside.
    if (systemPath(folder, root) == PathVerdict::Ok) roots.push_back(std::move(root));
  }
  return confineToRoots(roots, path, out);
}

// A result only means that a location matched: verdict can still be a refusal, so callers have to
// look at it before using real.
std::optional<ServedLocation> resolveLocationPath(std::string_view locations, std::string_view path) {
  GroupLocation target;
  if (!locationFromText(locations, path, &target)) return std::nullopt;
  ServedLocation served;
  served.folder = std::move(target.folder);
  served.filter = std::move(target.filter);
  served.mapped = std::move(target.realPath);
  served.verdict = systemPath(served.mapped, served.real);
  if (served.verdict != PathVerdict::Ok) served.real.clear();
  std::string_view below = path.size() > 2 ? path.substr(2) : std::string_view();
  while (!below.empty() && served.belowVerdict == PathVerdict::Ok) {
    // npos is the largest size_t, so min picks the nearer separator, or npos when neither is
    // there. For "1\a\b.mp3" the loop checks "a", then "b.mp3".
    const size_t end = std::min(below.find('\\'), below.find('/'));
    served.belowVerdict = checkComponent(below.substr(0, end));
    below = end == std::string_view::npos ? std::string_view() : below.substr(end + 1);
  }
  return served;
}

PathVerdict resolveClientPath(std::string_view locations, std::string_view extraFolder, std::string_view path,
                              std::string& out) {
  std::vector<std::string> folders;
  auto addFolder = [&folders](std::string_view folder) {
    std::string canonical;
    if (systemPath(folder, canonical) == PathVerdict::Ok) folders.push_back(canonical);
  };
  for (const Location& location : parseLocations(locations))
    if (!location.folder.empty()) addFolder(location.folder);
  if (!extraFolder.empty()) addFolder(extraFolder);
  // Without a usable folder the list is empty and the path is refused.
  return confineToRoots(folders, path, out);
}

PathVerdict resolveHostingPath(std::string_view hostingFolder, std::string_view below, std::string& out) {
  return resolveUnder(hostingFolder, below, out);
}

PathVerdict resolveWebPlayPath(std::string_view webPlayFolder, std::string_view path, std::string& out) {
  // The span needs a std::string to point at; this one lives until the call returns.
  const std::string folder(webPlayFolder);
  return confineToFolders(std::span<const std::string>(&folder, 1), path, out);
}

// real is compared as given, so it should come from one of the resolvers above. A folder that does
// not resolve gives false.
bool servedFrom(std::string_view folder, std::string_view real) {
  std::string root;
  return systemPath(folder, root) == PathVerdict::Ok && pathWithin(root, real);
}

}  // namespace sx
