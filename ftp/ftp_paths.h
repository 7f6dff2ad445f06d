// FTP path arguments: the virtual path a command names, relative to the connection's current
// directory, and its display form. The virtual root holds the user's share folders.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sx {

constexpr size_t kFtpPathLimit = 259;

// The normalised virtual path ("\" for the root, else "\share\..." without a trailing "\"), or
// nothing when it is not allowed: climbing above the root, a component with ":", a device
// name, a dot-and-blank name, a trailing dot or blank, or a path longer than 259 bytes.
// An argument that begins with "-" (a listing option) stands for the current directory.
std::optional<std::string> ftpVirtualPath(std::string_view currentDirectory, std::string_view argument);

// "/" for the root, else the path with "/" for every "\".
std::string ftpDisplayPath(std::string_view virtualPath);

// Components below the root: 0 for the root, 1 for a share folder itself.
int ftpPathDepth(std::string_view virtualPath);

}  // namespace sx
