/*
 * Wraps Windows shell services behind functions that take and return CP949 text, converting to
 * wide characters for the system calls. Opening a registered program reads its command from the
 * registry, lets registeredCommand work out the program with resolveProgram as its lookup, and
 * starts the process. The clipboard functions share a scope object that opens the clipboard with
 * retries and closes it when it goes out of scope. Long work on the UI thread calls
 * pumpOneMessage, which judges each message for the stop command before delivering it.
 */
#include "core/shell_win.h"

#include <commdlg.h>
#include <winnetwk.h>

#include <cstring>
#include <vector>

#include "core/command_line.h"
#include "core/cp949.h"
#include "core/notify.h"
#include "core/process_win.h"
#include "core/wintext_win.h"

namespace sx {

namespace {

// Default value of root\subKey, environment references expanded; empty when absent.
std::wstring defaultValue(HKEY root, const std::wstring& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0, bytes = 0;
  std::wstring value;
  // The registry is asked twice: first for type and size, then for the data. A type other than the
  // two string ones leaves value empty.
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 0) {
    // The size is in bytes, not characters: 10 bytes give 5 characters plus one zeroed slot, so
    // the text ends even when the stored value has no terminator.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bytes;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS)
      value = buffer.data();  // the stored value may or may not hold its NUL
  }
  RegCloseKey(key);
  if (type == REG_EXPAND_SZ && !value.empty()) {
    DWORD need = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    std::vector<wchar_t> expanded(need + 1, L'\0');
    if (need && ExpandEnvironmentStringsW(value.c_str(), expanded.data(), need + 1)) value = expanded.data();
  }
  return value;
}

// The class registration as HKEY_CLASSES_ROOT shows it on Windows: the user's own classes first,
// then the machine's. Wine's HKEY_CLASSES_ROOT holds only the machine's, so ask both.
std::wstring classesDefaultValue(const std::wstring& subKey) {
  std::wstring value = defaultValue(HKEY_CURRENT_USER, L"Software\\Classes\\" + subKey);
  return value.empty() ? defaultValue(HKEY_CLASSES_ROOT, subKey) : value;
}

// Full path of an existing program file (".exe" added when the name has no extension), or empty.
std::string resolveProgram(std::string_view candidate) {
  if (candidate.empty()) return {};
  std::wstring name = toWide(candidate);
  wchar_t full[MAX_PATH * 4];
  DWORD n = SearchPathW(nullptr, name.c_str(), L".exe", static_cast<DWORD>(std::size(full)), full, nullptr);
  // SearchPathW returns 0 when nothing is found and the needed length when the buffer is too
  // small; neither leaves a usable path in full.
  if (n == 0 || n >= std::size(full)) return {};
  DWORD attributes = GetFileAttributesW(full);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return fromWide(full);
}

void complainNotInstalled(HWND owner, std::string_view programName) {
  if (!owner) return;
  std::string text(programName);
  text += " 프로그램이 설치되어 있어야 합니다";
  showMessage(owner, text);
}

// The clipboard is shared with every program: another one may hold it for a moment.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    // Up to 20 tries with a 10 ms pause after each failure, so a clipboard held elsewhere delays
    // the caller by roughly 200 ms before it gives up.
    for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
      open_ = OpenClipboard(owner);
      if (!open_) Sleep(10);
    }
  }
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

bool askFile(bool save, HWND owner, const char* title, std::string_view filter, std::string_view defaultName,
             char* out, size_t size) {
  std::wstring wideFilter = toWide(dialogFilter(filter));
  std::wstring wideTitle = toWide(title ? title : save ? "저장할 파일명을 입력하세요" : "불러올 파일명을 입력하세요");
  // The dialog reads the default name from this buffer and writes the chosen path back to it. A
  // default name that would leave no room for the final zero is left out.
  std::vector<wchar_t> name(32768, L'\0');
  std::wstring wideName = toWide(defaultName);
  if (wideName.size() < name.size()) std::copy(wideName.begin(), wideName.end(), name.begin());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = wideFilter.empty() ? nullptr : wideFilter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = wideTitle.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return false;

  // A cut path would name another file: refuse what does not fit.
  std::string path = fromWide(name.data());
  if (!out || path.size() + 1 > size) return false;
  copyText(out, size, path);
  return true;
}

bool isPushButton(HWND window) {
  // A push button that has the focus takes Enter for itself, so the dialog's default button does
  // not apply then.
  LRESULT code = SendMessageW(window, WM_GETDLGCODE, 0, 0);
  return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

// Whether routing msg through the dialog ends in its stop command.
bool isStopMessage(HWND dialog, const MSG& msg) {
  // Must run before the message is dispatched: a release of the mouse or the space bar counts only
  // while the button is still pushed, and delivering the message clears that state.
  if (!dialog) return false;
  if (msg.message == WM_COMMAND) return msg.hwnd == dialog && LOWORD(msg.wParam) == kStopCommand;
  HWND button = GetDlgItem(dialog, kStopCommand);
  if (!button) return false;
  bool pushed = SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED;
  if (msg.hwnd == button) {
    if (msg.message == WM_LBUTTONUP) return pushed;  // released over the pressed button: a click
    if (msg.message == WM_KEYUP && msg.wParam == VK_SPACE) return pushed;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return true;
    return false;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)) &&
      !isPushButton(msg.hwnd)) {
    // DM_GETDEFID answers with DC_HASDEFID in the high word and the button's id in the low one.
    // Both are checked, as a dialog may have no default button.
    LRESULT id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(id) == DC_HASDEFID && LOWORD(id) == kStopCommand;
  }
  return false;
}

}  // namespace

bool openWithRegisteredProgram(HWND owner, std::string_view key, std::string_view commandKey,
                               std::string_view argument, std::string_view programName) {
  std::string subKey(key);
  if (!commandKey.empty()) {
    subKey += '\\';
    subKey += commandKey;
  }
  std::string command = fromWide(classesDefaultValue(toWide(subKey)));
  // resolveProgram goes in as the callback that turns a candidate name into the full path of an
  // existing file. An empty start.program is reported as not installed, just like a failed start
  // below.
  ProgramStart start = registeredCommand(command, argument, resolveProgram);
  if (start.program.empty()) {
    complainNotInstalled(owner, programName);
    return false;
  }

  if (!startProcess({start.program, start.commandLine, {}, false})) {
    complainNotInstalled(owner, programName);
    return false;
  }
  return true;
}

bool connectShare(HWND owner, std::string_view path) {
  std::string root = shareRoot(path);
  if (root.empty()) return false;
  std::wstring remote = toWide(root);
  NETRESOURCEW resource{};
  resource.dwType = RESOURCETYPE_DISK;
  resource.lpRemoteName = remote.data();
  // The "3" form is the one that takes the owner for the password prompt.
  DWORD result = WNetAddConnection3W(owner, &resource, nullptr, nullptr, CONNECT_INTERACTIVE);
  // The conflict error means that a session to that server already exists under other credentials;
  // it is taken as connected.
  return result == NO_ERROR || result == ERROR_SESSION_CREDENTIAL_CONFLICT;
}

bool putClipboardText(HWND owner, std::string_view text) {
  std::wstring wide = toWide(text);
  // The size includes the final zero that CF_UNICODETEXT data needs: three characters take 8
  // bytes.
  size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(data, wide.c_str(), bytes);
  GlobalUnlock(block);

  // Opened only once the block is filled, so other programs are kept off the clipboard as briefly
  // as possible.
  OpenClipboardScope clipboard(owner);
  if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
    // Ownership passes only when SetClipboardData succeeds; on each failure tested here the block
    // is still ours to free.
    GlobalFree(block);
    return false;
  }
  return true;  // the clipboard owns the block now
}

std::string takeClipboardText() {
  OpenClipboardScope clipboard(nullptr);
  if (!clipboard) return {};
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  if (!block) return {};
  const wchar_t* data = static_cast<const wchar_t*>(GlobalLock(block));
  if (!data) return {};
  // The length is bounded by the block's size, so text placed there without a final zero is not
  // read past its end. The block stays the clipboard's and is not freed here.
  size_t limit = GlobalSize(block) / sizeof(wchar_t);
  size_t length = 0;
  while (length < limit && data[length]) ++length;
  std::string text = fromWide(std::wstring_view(data, length));
  GlobalUnlock(block);
  return text;
}

bool restoreClipboardText(const std::string& saved) {
  if (!saved.empty()) return putClipboardText(nullptr, saved);
  OpenClipboardScope clipboard(nullptr);
  return clipboard && EmptyClipboard();
}

bool askOpenFile(HWND owner, const char* title, std::string_view filter, std::string_view defaultName, char* out,
                 size_t size) {
  return askFile(false, owner, title, filter, defaultName, out, size);
}

bool askSaveFile(HWND owner, const char* title, std::string_view filter, std::string_view defaultName, char* out,
                 size_t size) {
  return askFile(true, owner, title, filter, defaultName, out, size);
}

int pumpOneMessage(HWND dialog) {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return 1;
  if (msg.message == WM_QUIT) {
    // The program is ending: leave the quit for the main loop and stop the long work.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  bool stop = isStopMessage(dialog, msg);
  // Messages the dialog does not take, including those for other windows of this thread, get the
  // usual translate and dispatch, so those windows keep responding during the work.
  if (!dialog || !IsDialogMessageW(dialog, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return stop ? 0 : 1;
}

void exitWindowsWithPrivilege(UINT how) {
  HANDLE token = nullptr;
  // The shutdown privilege is normally present in the token but disabled, so it is enabled first.
  // If a step here fails, ExitWindowsEx is still tried and the system decides.
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    TOKEN_PRIVILEGES privileges{};
    if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
      privileges.PrivilegeCount = 1;
      privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    CloseHandle(token);
  }
  ExitWindowsEx(how, SHTDN_REASON_FLAG_PLANNED);
}

}  // namespace sx
