/*
 * Starts programs and opens documents through the Windows API, turning the program's own strings
 * into wide ones first. startProgram() builds a command line and hands over to startProcess(),
 * which returns as soon as the process is created.
 */
#include "core/process_win.h"

#include <windows.h>

#include <shellapi.h>

#include "core/command_line.h"
#include "core/wintext_win.h"

namespace sx {

std::string systemProgramPath(std::string_view fileName) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size that would be needed, and folder then holds no path.
  if (n == 0 || n >= MAX_PATH) return {};
  std::string path = fromWide(std::wstring_view(folder, n));
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + std::string(fileName);
}

bool startProcess(const ProcessStart& start) {
  if (start.program.empty() || start.commandLine.empty()) return false;
  std::wstring application = toWide(start.program);
  // Must be a writable string of our own: CreateProcessW may change the command line in place.
  std::wstring line = toWide(start.commandLine);
  std::wstring folder = toWide(start.folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (start.showNormal) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info))
    return false;
  // Closing the handles does not end the process; keeping them would leak two handles for each
  // start.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

bool startProgram(std::string_view program, const std::vector<std::string>& arguments) {
  return startProcess({std::string(program), buildCommandLine(program, arguments), {}, false});
}

void openWithAssociatedProgram(WindowHandle owner, std::string_view path) {
  ShellExecuteW(static_cast<HWND>(owner), L"open", toWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace sx
