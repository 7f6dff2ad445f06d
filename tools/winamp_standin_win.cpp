// A stand-in for the player: a window of class "Winamp v1.x" that answers the front-end
// messages the program sends, keeps a play list and a playing state, and appends every message
// of that interface it receives to LOG as one UTF-8 line:
//   ready                                   the windows exist
//   user IPC WPARAM = RESULT                WM_USER (IPC in lParam)
//   copydata KIND BYTES PATH                WM_COPYDATA; PATH read as CP949 ("!unterminated"
//                                           when the bytes do not end with a zero)
//   entry PATH                              one entry taken from an added ".m3u" play list
//   command ID                              WM_COMMAND to the player
//   fade-out done                           a fade-out ended, the player stopped
//   source command ID CODE                  WM_COMMAND to the source plug-in window
//   close                                   WM_CLOSE; the program then ends
// Answers: 104 the state (0 stopped, 1 playing), 124 the play-list length, 121 selects entry
// WPARAM, 125 the selected entry, 0 the version 0x2091; commands 40045 play, 40047 stop,
// 40048 next, 40147 fade-out (stops after --fade-ms). Title: "N. name - Winamp" (with
// " [Stopped]" while stopped), "Winamp 2.91" with an empty play list.
//
// Usage: winamp_standin LOG [--list N] [--playing] [--fade-ms MS] [--hung] [--hidden]
//                           [--source TITLE [--nested] [--broadcasting] [--level TEXT]]
//   --list N        start with N entries ("C:\standin\entry01.mp3" ...)
//   --playing       start playing entry 0
//   --hung          make the windows, then never answer a message again
//   --hidden        do not show the windows (tests: no window manager to wait for)
//   --source TITLE  also own a "#32770" window imitating the source plug-in: level text 1002,
//                   connect button 1008 ("Connect"/"Disconnect", toggled when pressed), address
//                   field 1013, check box 1014, button 1004 and talk button 1020; with --nested
//                   the connect button is 1006 inside the second of two child dialogs;
//                   --broadcasting starts it showing "Disconnect", --level sets 1002 ("-5").
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kIpcMessage = WM_USER;
constexpr int kIpcVersion = 0, kIpcIsPlaying = 104, kIpcSetPosition = 121, kIpcLength = 124, kIpcPosition = 125;
constexpr ULONG_PTR kPlayFile = 100;
constexpr int kPlay = 40045, kStop = 40047, kNext = 40048, kFadeOut = 40147;
constexpr UINT_PTR kFadeTimer = 1;
constexpr WORD kLevel = 1002, kConnect = 1008, kNestedConnect = 1006, kAddress = 1013, kAddressCheck = 1014,
               kSetAddress = 1004, kTalk = 1020;

std::wstring logPath;
std::vector<std::wstring> playlist;
int position = 0;
int state = 0;
UINT fadeMs = 300;
bool broadcasting = false;
HWND player = nullptr;

std::string utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring fromCp949(const char* bytes, size_t size) {
  int n = MultiByteToWideChar(949, 0, bytes, static_cast<int>(size), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(949, 0, bytes, static_cast<int>(size), out.data(), n);
  return out;
}

void logLine(const std::string& line) {
  HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring entryTitle(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

void updateTitle() {
  std::wstring title = L"Winamp 2.91";
  if (!playlist.empty()) {
    title = std::to_wstring(position + 1) + L". " + entryTitle(playlist[static_cast<size_t>(position)]) + L" - Winamp";
    if (state == 0) title += L" [Stopped]";
  }
  SetWindowTextW(player, title.c_str());
}

void setState(int next) {
  state = playlist.empty() ? 0 : next;
  updateTitle();
}

LRESULT onIpc(WPARAM w, LPARAM ipc) {
  LRESULT result = 0;
  switch (ipc) {
    case kIpcVersion: result = 0x2091; break;
    case kIpcIsPlaying: result = state; break;
    case kIpcLength: result = static_cast<LRESULT>(playlist.size()); break;
    case kIpcPosition: result = position; break;
    case kIpcSetPosition:
      if (w < playlist.size()) position = static_cast<int>(w);
      updateTitle();
      break;
    default: break;
  }
  logLine("user " + std::to_string(ipc) + " " + std::to_string(w) + " = " + std::to_string(result));
  return result;
}

bool isPlayListFile(const std::wstring& path) {
  return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".m3u") == 0;
}

// The player reads an added play list and appends its entries; lines starting with "#" are
// comments.
void addPlayListEntries(const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) {
    logLine("entry !unreadable");
    return;
  }
  std::string bytes;
  char block[4096];
  for (size_t n; (n = fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  fclose(file);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::wstring entry = fromCp949(line.data(), line.size());
    playlist.push_back(entry);
    logLine("entry " + utf8(entry));
  }
}

LRESULT onCopyData(const COPYDATASTRUCT* data) {
  std::string line = "copydata " + std::to_string(data->dwData) + " " + std::to_string(data->cbData) + " ";
  const char* bytes = static_cast<const char*>(data->lpData);
  if (data->cbData == 0 || !bytes || bytes[data->cbData - 1] != '\0') {
    logLine(line + "!unterminated");
    return FALSE;
  }
  std::wstring path = fromCp949(bytes, data->cbData - 1);
  logLine(line + utf8(path));
  if (data->dwData != kPlayFile) return FALSE;
  if (isPlayListFile(path)) {
    addPlayListEntries(path);
  } else {
    playlist.push_back(path);
  }
  updateTitle();
  return TRUE;
}

void onCommand(int id) {
  logLine("command " + std::to_string(id));
  switch (id) {
    case kPlay: setState(1); break;
    case kStop:
      KillTimer(player, kFadeTimer);
      setState(0);
      break;
    case kNext:
      if (position + 1 < static_cast<int>(playlist.size())) ++position;
      setState(1);
      break;
    case kFadeOut:
      if (state != 0) SetTimer(player, kFadeTimer, fadeMs, nullptr);
      break;
    default: break;
  }
}

LRESULT CALLBACK playerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kIpcMessage: return onIpc(w, l);
    case WM_COPYDATA: return onCopyData(reinterpret_cast<const COPYDATASTRUCT*>(l));
    case WM_COMMAND:
      onCommand(LOWORD(w));
      return 0;
    case WM_TIMER:
      if (w == kFadeTimer) {
        KillTimer(window, kFadeTimer);
        setState(0);
        logLine("fade-out done");
      }
      return 0;
    case WM_CLOSE:
      logLine("close");
      DestroyWindow(window);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(window, message, w, l);
}

// An in-memory dialog template: DLGTEMPLATE, then DWORD-aligned DLGITEMTEMPLATEs.
class Template {
 public:
  Template(DWORD style, short cx, short cy, const std::wstring& title) {
    dword(style | DS_SETFONT);
    dword(0);
    countAt_ = words_.size();
    words_.push_back(0);
    box(0, 0, cx, cy);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the dialog class
    string(title);
    words_.push_back(8);
    string(L"MS Shell Dlg");
  }
  // Predefined classes by atom: 0x80 button, 0x81 edit, 0x82 static.
  void item(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id, const std::wstring& text) {
    if (words_.size() % 2) words_.push_back(0);
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    box(x, y, cx, cy);
    words_.push_back(id);
    words_.push_back(0xFFFF);
    words_.push_back(atom);
    string(text);
    words_.push_back(0);
    ++words_[countAt_];
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void dword(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void box(short x, short y, short cx, short cy) {
    for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
  }
  void string(const std::wstring& s) {
    for (wchar_t c : s) words_.push_back(static_cast<WORD>(c));
    words_.push_back(0);
  }
  std::vector<WORD> words_;
  size_t countAt_ = 0;
};

const wchar_t* connectText() { return broadcasting ? L"Disconnect" : L"Connect"; }

INT_PTR CALLBACK sourceProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  const WORD id = LOWORD(w), code = HIWORD(w);
  logLine("source command " + std::to_string(id) + " " + std::to_string(code));
  if ((id == kConnect || id == kNestedConnect) && code == BN_CLICKED) {
    broadcasting = !broadcasting;
    HWND button = l ? reinterpret_cast<HWND>(l) : GetDlgItem(dialog, id);
    SetWindowTextW(button, connectText());
  }
  return TRUE;
}

HWND makeSource(const std::wstring& title, bool nested, const std::wstring& level, bool hidden) {
  Template main(WS_POPUP | WS_CAPTION | WS_SYSMENU | (hidden ? 0 : WS_VISIBLE), 220, 120, title);
  main.item(0x82, SS_LEFT, 10, 10, 60, 10, kLevel, level);
  if (!nested) main.item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 80, 8, 60, 14, kConnect, connectText());
  main.item(0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 30, 150, 12, kAddress, L"");
  main.item(0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 165, 30, 50, 12, kAddressCheck, L"Auto");
  main.item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 10, 48, 50, 14, kSetAddress, L"Set");
  main.item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 70, 48, 70, 14, kTalk, L"Push to Talk");
  HWND source = CreateDialogIndirectParamW(nullptr, main.get(), player, sourceProc, 0);
  if (!source || !nested) return source;
  Template first(WS_CHILD | WS_VISIBLE | DS_CONTROL, 100, 30, L"");
  first.item(0x82, SS_LEFT, 2, 2, 90, 10, 1001, L"Output");
  Template second(WS_CHILD | WS_VISIBLE | DS_CONTROL, 100, 30, L"");
  second.item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 2, 2, 60, 14, kNestedConnect, connectText());
  HWND a = CreateDialogIndirectParamW(nullptr, first.get(), source, sourceProc, 0);
  HWND b = CreateDialogIndirectParamW(nullptr, second.get(), source, sourceProc, 0);
  SetWindowPos(a, nullptr, 0, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The first child dialog comes first among its siblings, as a plug-in's pages do.
  SetWindowPos(b, a, 0, 190, 0, 0, SWP_NOSIZE);
  return source;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: winamp_standin LOG [--list N] [--playing] [--fade-ms MS] [--hung] [--hidden] "
               "[--source TITLE [--nested] [--broadcasting] [--level TEXT]]\n",
               stderr);
    return 2;
  }
  logPath = argv[1];
  bool hung = false, nested = false, playing = false, hidden = false;
  std::wstring sourceTitle, level = L"-5";
  for (int i = 2; i < argc; ++i) {
    std::wstring a = argv[i];
    bool more = i + 1 < argc;
    if (a == L"--list" && more) {
      int n = _wtoi(argv[++i]);
      for (int k = 1; k <= n; ++k) {
        wchar_t name[64];
        swprintf(name, 64, L"C:\\standin\\entry%02d.mp3", k);
        playlist.emplace_back(name);
      }
    } else if (a == L"--playing") {
      playing = true;
    } else if (a == L"--fade-ms" && more) {
      fadeMs = static_cast<UINT>(_wtoi(argv[++i]));
    } else if (a == L"--hidden") {
      hidden = true;
    } else if (a == L"--hung") {
      hung = true;
    } else if (a == L"--source" && more) {
      sourceTitle = argv[++i];
    } else if (a == L"--nested") {
      nested = true;
    } else if (a == L"--broadcasting") {
      broadcasting = true;
    } else if (a == L"--level" && more) {
      level = argv[++i];
    }
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = playerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"Winamp v1.x";
  if (!RegisterClassW(&wc)) return 1;
  player = CreateWindowExW(0, wc.lpszClassName, L"Winamp 2.91", WS_OVERLAPPEDWINDOW | (hidden ? 0 : WS_VISIBLE), 40, 40, 275, 116,
                           nullptr, nullptr, wc.hInstance, nullptr);
  if (!player) return 1;
  setState(playing ? 1 : 0);
  if (!sourceTitle.empty() && !makeSource(sourceTitle, nested, level, hidden)) return 1;
  logLine("ready");

  if (hung) {
    for (;;) Sleep(INFINITE);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
