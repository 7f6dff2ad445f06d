// The served-path resolver: the one way a request path becomes a real path, confined to the
// folders an account may reach.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "serving/path_safety.h"

namespace sx {

// A request path relative to base (names between "/" or "\", already URL-decoded; leading
// separators ignored) joined under base. out is the canonical real path, only when Ok.
PathVerdict resolveUnder(std::string_view base, std::string_view request, std::string& out);

// An absolute path in canonical form when it lies in one of folders (component boundaries).
PathVerdict confineToFolders(std::span<const std::string> folders, std::string_view path, std::string& out);

// ---- the servers' entry points: every request path that becomes a file goes through one ----

// The browser's listing form "N\below": location N of a group's locations text and the path
// below it. Nothing when the path names no location; real is set only when verdict is Ok.
struct ServedLocation {
  std::string folder;  // the location's folder without its trailing "\"
  std::string filter;
  std::string mapped;  // folder + "\" + below, as the location maps it
  PathVerdict verdict = PathVerdict::Empty;
  std::string real;    // the canonical form of mapped
  // The names below the location alone (the operator's folder is taken as configured).
  PathVerdict belowVerdict = PathVerdict::Ok;
};
std::optional<ServedLocation> resolveLocationPath(std::string_view locations, std::string_view path);

// The peer's absolute form: a path inside one of the folders of the locations text, or inside
// extraFolder (the web-play folder in play mode; empty for none).
PathVerdict resolveClientPath(std::string_view locations, std::string_view extraFolder, std::string_view path,
                              std::string& out);

// "HOSTING\below": below the web hosting folder.
PathVerdict resolveHostingPath(std::string_view hostingFolder, std::string_view below, std::string& out);

// An absolute path inside the web-play folder.
PathVerdict resolveWebPlayPath(std::string_view webPlayFolder, std::string_view path, std::string& out);

// Whether a canonical real path lies in folder (which need not be canonical itself).
bool servedFrom(std::string_view folder, std::string_view real);

}  // namespace sx
