// The extension of a path's file name: the text after the last "." behind the last "\" or "/",
// so that a "." in a folder name is no extension. Separators are found whole characters at a
// time, so the trail byte of a pair never ends the folder part.
#pragma once
#include <string_view>

namespace sx {

// "" when the name has no ".".
std::string_view extensionOf(std::string_view path);

}  // namespace sx
