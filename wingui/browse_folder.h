// The path rules of the folder browser, free of windows.
#pragma once
#include <string>
#include <string_view>

namespace sx {

// Where the browser starts: the path without its trailing "\", unless the path is a drive root
// ("C:\") or a share root, which keep it.
std::string folderBrowserStart(std::string_view path);
// What the browser hands back: the chosen folder with a trailing "\" (an empty path stays empty).
std::string folderBrowserResult(std::string_view chosen);

}  // namespace sx
