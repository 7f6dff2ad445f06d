/*
 * Draws trace text straight onto the screen, over whatever windows are there, with a device
 * context taken and released in each call.
 */
#include <windows.h>

#include "core/diagnostics.h"
#include "core/wintext_win.h"

namespace sx {

int traceScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void drawTraceText(int x, int y, std::string_view text) {
  HDC screen = GetDC(nullptr);
  if (!screen) return;
  std::wstring wide = toWide(text);
  TextOutW(screen, x, y, wide.c_str(), static_cast<int>(wide.size()));
  ReleaseDC(nullptr, screen);
}

}  // namespace sx
