// The Windows shell services the helpers use: registered programs, network shares, the
// clipboard, the file dialogs and the message pump of long work on the UI thread.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sx {

// Runs the program registered under HKEY_CLASSES_ROOT\<key>\<commandKey> (commandKey empty: the
// key itself) with one argument, e.g. key "http", commandKey "shell\open\command". The program
// starts with its full path as the application name and a quoted command line. When the command
// is missing or cannot be started and an owner is given, says that "<programName> 프로그램이 설치되어
// 있어야 합니다". Returns true when the program was started.
bool openWithRegisteredProgram(HWND owner, std::string_view key, std::string_view commandKey,
                               std::string_view argument, std::string_view programName);

// Restarts (EWX_REBOOT) or switches off (EWX_SHUTDOWN | EWX_POWEROFF) the computer, with the
// shutdown privilege where the system requires it.
void exitWindowsWithPrivilege(UINT how);

// For a network path connects its share ("\\server\share") interactively, so the system can ask
// for a password in front of owner. Other paths do nothing. True when the share is connected.
bool connectShare(HWND owner, std::string_view path);

// Puts CP949 text on the clipboard (as Unicode; the system supplies CF_TEXT from it).
bool putClipboardText(HWND owner, std::string_view text);
// A copy of the clipboard's text in CP949, empty when it holds none.
std::string takeClipboardText();
// Puts back a copy taken earlier; an empty copy leaves the clipboard empty.
bool restoreClipboardText(const std::string& saved);

// The system's open and save dialogs. title null: the default title. filter: "name|pattern|..."
// pairs (see dialogFilter). defaultName fills the name field. The chosen path goes to out
// (size bytes); false when the user cancels or the path does not fit.
bool askOpenFile(HWND owner, const char* title, std::string_view filter, std::string_view defaultName,
                 char* out, size_t size);
bool askSaveFile(HWND owner, const char* title, std::string_view filter, std::string_view defaultName,
                 char* out, size_t size);

// The stop button of dialogs that run long work on the UI thread.
constexpr int kStopCommand = 999;

// Removes one pending message, if any, and routes it through the dialog. Returns 0 when it was
// the dialog's stop command (posted, a click on the button or Enter on it as the default
// button), else 1.
int pumpOneMessage(HWND dialog);

}  // namespace sx
