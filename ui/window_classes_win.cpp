// The program's window classes, registered before the main window is created.
#include <windows.h>

#include "ui/main_window_win.h"
#include "ui/res/main_ids.h"

namespace sx {

namespace {

// Window bytes the program's dialog classes carry beyond the dialog's own.
constexpr int kExtraBytes = 30;

// The animated banner's control. The GIF player comes later; until then it shows the button face.
LRESULT CALLBACK bannerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, int extra, bool icon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = extra;
  wc.hInstance = instance;
  wc.hIcon = icon ? LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM)) : nullptr;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool registerWindowClasses(HINSTANCE instance) {
  // Dialog classes: the dialog templates name them, the default dialog procedure drives them.
  static const wchar_t* const dialogClasses[] = {
      kMainWindowClass,       L"RemoteUserManWnd",     L"RemoteUserLoginWnd", L"SonarixHelpWnd",
      L"SonarixLogHelpWnd",   L"SonarixDownStatusWnd", L"ReqSongInformWnd",   L"AutoCastConnectWnd",
  };
  bool ok = true;
  for (const wchar_t* name : dialogClasses)
    ok = registerClass(instance, name, DefDlgProcW, DLGWINDOWEXTRA + kExtraBytes, true) && ok;
  // Receives the socket layer's asynchronous notifications; never shown.
  ok = registerClass(instance, L"WsockMsgPostWindow", DefWindowProcW, 0, false) && ok;
  ok = registerClass(instance, L"ViewAniGifWndCtrl", bannerProc, kExtraBytes, false) && ok;
  return ok;
}

}  // namespace sx
