/*
 * Holds the module and main window handles; the window is atomic, so one thread may read it while
 * another publishes it, but the module handle is plain.
 */
#include "wingui/program_window_win.h"

#include <atomic>

namespace sx {

namespace {

HINSTANCE instanceHandle = nullptr;
std::atomic<HWND> publishedWindow{nullptr};

}  // namespace

HINSTANCE programInstance() { return instanceHandle ? instanceHandle : GetModuleHandleW(nullptr); }
void setProgramInstance(HINSTANCE instance) { instanceHandle = instance; }

HWND mainWindow() { return publishedWindow; }
void publishMainWindow(HWND window) { publishedWindow = window; }

}  // namespace sx
