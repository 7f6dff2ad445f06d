// The program's module and its main window, for the dialogs of every part: resources come from
// the module, and modal boxes and worker notices go to the main window.
#pragma once
#include <windows.h>

namespace sx {

// The module the resources come from (set once by the entry point; the executable before that).
HINSTANCE programInstance();
void setProgramInstance(HINSTANCE instance);

// The main window, published for worker threads that post to it (null before and after).
HWND mainWindow();
void publishMainWindow(HWND window);

}  // namespace sx
