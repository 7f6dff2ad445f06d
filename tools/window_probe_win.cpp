// Test helper: whether this Wine prefix can create a window on the display and show it. The test
// run calls it until it succeeds before the Windows tests start. Exit code 0 when a window was
// created, shown and painted; 1 with the reason on standard error otherwise.
// Usage: window_probe [TIMEOUT_MS]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "core/system_error_win.h"

namespace {

constexpr wchar_t kClass[] = L"SxWindowProbe";
bool painted = false;

LRESULT CALLBACK probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    if (BeginPaint(window, &paint)) painted = true;
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "window_probe: %s\n", message.c_str());
  return 1;
}

int probe(DWORD timeoutMs) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW type{};
  type.lpfnWndProc = probeProc;
  type.hInstance = instance;
  type.lpszClassName = kClass;
  if (!RegisterClassW(&type)) return fail("RegisterClassW: " + sx::systemErrorText(GetLastError()));
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"window probe", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return fail("CreateWindowExW: " + sx::systemErrorText(GetLastError()));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  const DWORD start = GetTickCount();
  while (!(painted && IsWindowVisible(window)) && GetTickCount() - start < timeoutMs) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  const bool shown = painted && IsWindowVisible(window);
  DestroyWindow(window);
  if (!shown) return fail("the window was created but not shown within " + std::to_string(timeoutMs) + " ms");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  DWORD timeoutMs = 5000;
  if (argc > 1) timeoutMs = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  return probe(timeoutMs);
}
