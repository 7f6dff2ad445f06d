#include "core/process_win.h"

#include <windows.h>

#include "core/command_line.h"
#include "core/wintext_win.h"

namespace sx {

std::string systemProgramPath(std::string_view fileName) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::string path = fromWide(std::wstring_view(folder, n));
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + std::string(fileName);
}

bool startProgram(std::string_view program, const std::vector<std::string>& arguments) {
  const std::string commandLine = buildCommandLine(program, arguments);
  if (program.empty() || commandLine.empty()) return false;
  std::wstring application = toWide(program);
  std::wstring line = toWide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace sx
