// The system's folder browser.
#pragma once
#include <windows.h>

#include <cstddef>

namespace sx {

// Lets the user choose a file-system folder, starting at path (see folderBrowserStart) and showing
// the selected folder in the status line. The choice goes into path (size bytes) with a trailing
// "\". False when cancelled, when the choice is no file-system folder, or when it does not fit.
bool browseFolder(HWND owner, const char* title, char* path, size_t size);

}  // namespace sx
