// Entry point of sonarix.exe: start-up, the message loop and the clean-up after it.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "core/diagnostics.h"
#include "core/fsys.h"
#include "core/memory.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "net/download_manager_win.h"
#include "net/winsock_win.h"
#include "ui/leak_report.h"
#include "ui/main_window_win.h"
#include "ui/obscured_strings.h"
#include "ui/res/main_ids.h"
#include "ui/shell_state.h"
#include "ui/wait_online_win.h"
#include "wingui/message_box_win.h"
#include "wingui/modeless_table.h"

namespace {

constexpr char kRichEditMissing[] = "Windows의 SYSTEM 디렉토리에 'RICHED20.DLL' 파일이 있어야 합니다";
// Exit code when OLE (drag and drop) cannot start: the program cannot run its window.
constexpr int kOleFailedExitCode = 3;
constexpr char kHandedOverText[] =
    "Sonarix가 이미 실행 중이어서 그 창을 앞으로 가져왔습니다 "
    "(함께 실행하려면 sonarix.INI의 [Config]에 DupExecSonarix=1)";

// The hand-over to the running window shows nothing of this start; whoever started it from a
// console or a script reads why on standard error (UTF-8 unless it is a console).
void tellHandOver() {
  const std::wstring text = sx::toWide(kHandedOverText) + L"\r\n";
  HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE opened = INVALID_HANDLE_VALUE;
  if ((!out || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    opened = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    out = opened;
  }
  if (out && out != INVALID_HANDLE_VALUE) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(out, &mode)) {
      WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
      const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
      std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
      if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
      WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
  }
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
}

// The rich-edit library, from the system folder only.
HMODULE loadRichEdit() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  if (path.back() != L'\\') path += L'\\';
  path += L"RICHED20.DLL";
  return LoadLibraryW(path.c_str());
}

// Routes one message: the accelerators (for the main window), each open modeless dialog, the
// main window's own dialog keys; the first that takes it wins.
bool routedToDialogs(HWND main, HACCEL accelerators, MSG* msg) {
  if (main && accelerators && TranslateAcceleratorW(main, accelerators, msg)) return true;
  bool taken = false;
  sx::modelessTable().forEach([&](sx::ModelessTable::Handle window) {
    if (!taken && IsDialogMessageW(static_cast<HWND>(window), msg)) taken = true;
  });
  if (taken) return true;
  return main && IsDialogMessageW(main, msg);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // 1. The instance; the obscured strings.
  sx::setProgramInstance(instance);
  sx::unscrambleObscuredStrings();

  // 2. The settings file beside the executable (its attributes are cleared on opening).
  sx::Settings& settings = sx::openProgramSettings(sx::executablePath());

  // 3. One instance unless DupExecSonarix allows more: bring the running one to the front.
  if (!settings.readInt("Config", "DupExecSonarix", 0)) {
    if (HWND running = FindWindowW(sx::kMainWindowClass, nullptr)) {
      ShowWindow(running, SW_SHOWNORMAL);
      SetForegroundWindow(running);
      tellHandOver();
      return 0;
    }
  }

  // 4. The modeless table and the property atoms of the dialog toolkit.
  sx::modelessTable().clear();
  const ATOM sizeAtom = GlobalAddAtomW(L"CurrWndSize");
  const ATOM paramAtom = GlobalAddAtomW(L"UserPrm1");

  // 5. Winsock 1.1 (on failure the program says so and goes on without the network).
  sx::startNetworkingOrTell(nullptr);

  // 6. Online or offline: the probe, and the waiting dialog when no address answers.
  sx::waitForOnline(instance, settings);

  // 7. Rich edit for every rich-text dialog.
  HMODULE richEdit = loadRichEdit();
  if (!richEdit) sx::messageBox(nullptr, kRichEditMissing, MB_OK);

  // 8. Old settings files are brought up to date.
  sx::upgradeSettings(settings);

  // The shared stores exist before anything could take them: the banner download below already
  // goes through the download manager.
  sx::openSharedLocks();
  sx::openDownloadManager();

  // 9. The banner image is fetched here when online; that needs the download manager, which
  // is not built yet.

  // 10. Widths for the server status window.
  sx::computeStatusColumnWidths();

  // 11. The window classes.
  sx::registerWindowClasses(instance);

  int exitCode = 0;
  // 12. The main window.
  HWND main = sx::createMainWindow(instance);
  if (main) {
    ShowWindow(main, showCommand);
    UpdateWindow(main);
    // 13. Accelerators and OLE (drag and drop).
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_MAIN));
    if (SUCCEEDED(OleInitialize(nullptr))) {
      // 14. The message loop.
      MSG msg;
      BOOL got;
      while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1) break;
        if (routedToDialogs(sx::mainWindow(), accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (got == 0) exitCode = static_cast<int>(msg.wParam);
      OleUninitialize();
    } else {
      exitCode = kOleFailedExitCode;
      DestroyWindow(main);
    }
  }

  // 15. Clean-up. The exit deleted the locks after the last thread; without a main window they
  // go here.
  sx::closeDownloadManager();
  sx::closeSharedLocks();
  if (richEdit) FreeLibrary(richEdit);
  sx::stopNetworking();
  GlobalDeleteAtom(sizeAtom);
  GlobalDeleteAtom(paramAtom);
  sx::modelessTable().clear([](sx::ModelessTable::Handle window) { DestroyWindow(static_cast<HWND>(window)); });

  // 16. Blocks still allocated are a leak.
  sx::reportLeaks(sx::outstandingBlocks());

  // 17. The loop's exit code.
  return exitCode;
}
