// The served-path resolver: the one way a request path becomes a real path, confined to the
// folders an account may reach.
#pragma once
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

}  // namespace sx
