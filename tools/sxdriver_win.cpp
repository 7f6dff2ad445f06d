// GUI test driver: one call on another process's windows per run, for the end-to-end tests.
// Output is UTF-8 on stdout (JSON lines where a call returns records); failures give a message on
// stderr and exit code 1 (2 for a wrong command line). Window handles are printed as 0x hex.
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Acts on other programs' windows and processes, one command per run; runs share nothing but the
// handles and pids that one prints and the next is given. wmain picks the command by its first
// argument, parseArgs sorts the rest into words, options and flags, and a cmd function resolves
// its window through targetWindow or a Filter before it acts and prints. Messages whose answer
// matters are sent with a time limit, while those that may open a dialog are posted. List view and
// header structures travel through RemoteBuffer, because their pointers must be valid in the
// process that owns the control.
const char kUsage[] =
    "usage: sxdriver COMMAND ...\n"
    "  start [--cwd DIR] [--watch] EXE [ARG...]   start a program; prints its pid\n"
    "        (--watch: then waits for it and prints \"exit CODE\")\n"
    "  wait-window FILTER [--hidden] [--timeout MS]  prints the first matching window's handle\n"
    "  wait-gone FILTER [--timeout MS]             waits until no window matches\n"
    "  list-windows [FILTER]                       one JSON line per top-level window\n"
    "  foreground                                  JSON line of the foreground window\n"
    "  list-children HWND                          one JSON line per descendant window\n"
    "  get-text HWND [--control ID]\n"
    "  set-text HWND [--control ID] TEXT\n"
    "  type HWND [--control ID] [--pause MS] TEXT  keys TEXT in as characters (a combo box: its\n"
    "        edit field), MS apart (default 50)\n"
    "  click HWND --control ID                     posts BM_CLICK\n"
    "  post-command HWND ID [--code N] [--lparam N]\n"
    "  send-message HWND MSG WPARAM LPARAM         prints the result\n"
    "  list-items HWND --control ID                list view, list box or combo box rows\n"
    "  select-item HWND --control ID ROW           selects and focuses one list view row\n"
    "  list-columns HWND --control ID              a list view's header items: text and sort arrow\n"
    "  click-column HWND --control ID COLUMN       clicks a list view's header item with the mouse\n"
    "  close HWND                                  posts WM_CLOSE\n"
    "  move HWND X Y [WIDTH HEIGHT]                moves (and sizes) a top-level window\n"
    "  wait-exit PID [--timeout MS]                prints the exit code\n"
    "  kill PID [--code N]\n"
    "FILTER: [--class C] [--title T] [--title-contains T] [--pid P]\n";

// Milliseconds that one sent message may take. It holds per message and not per command, so a
// command that reads many rows can run far longer in total, and --timeout does not change it.
constexpr UINT kSendTimeout = 5000;

// --- output -------------------------------------------------------------------------------

std::string utf8(std::wstring_view text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered before the
  // call.
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminator is counted and
  // n is exactly the number of bytes the second call writes.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

void write(FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // Flushed on each write, so that a caller reading a pipe gets the pid from "start --watch" at
  // once and not when the watched program ends.
  std::fflush(stream);
}

void out(const std::string& line) { write(stdout, line + "\n"); }

// Returns the exit code as well as printing, so a command can end with "return fail(...)". usage()
// does the same with 2 and adds the command list.
int fail(const std::wstring& message) {
  write(stderr, "sxdriver: " + utf8(message) + "\n");
  return 1;
}

int usage(const std::wstring& message) {
  write(stderr, "sxdriver: " + utf8(message) + "\n" + kUsage);
  return 2;
}

std::wstring lastError() {
  // Read before anything else here, since a later system call may replace the thread's error code.
  DWORD code = GetLastError();
  wchar_t buffer[512] = L"";
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                 static_cast<DWORD>(std::size(buffer)), nullptr);
  // System messages end in a line break, which would split the one-line message, so trailing
  // blanks and breaks are cut. If the system has no text for the code, the buffer stays empty and
  // the result is just "error N".
  std::wstring text = buffer;
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return L"error " + std::to_wstring(code) + (text.empty() ? L"" : L" (" + text + L")");
}

std::string jsonString(std::wstring_view text) {
  std::string s = "\"";
  for (unsigned char c : utf8(text)) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      s += esc;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "\"";
}

// The form printed here is the one parseHandle reads back, so the output of one run can be an
// argument of the next.
std::string hexHandle(HWND hwnd) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return buffer;
}

std::string jsonHandle(HWND hwnd) { return "\"" + hexHandle(hwnd) + "\""; }

// --- arguments ----------------------------------------------------------------------------

bool parseNumber(const std::wstring& text, long long& value) {
  // Empty text has to be refused here: wcstoll would stop at once on the terminator and the check
  // below would accept it as 0.
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and "010" gives 8. The
  // result counts only if the whole text was used and errno shows no overflow, but value is
  // overwritten even when the answer is false.
  value = std::wcstoll(text.c_str(), &end, 0);
  return errno == 0 && end && *end == L'\0';
}

bool parseHandle(const std::wstring& text, HWND& hwnd) {
  wchar_t* end = nullptr;
  errno = 0;
  unsigned long long value = std::wcstoull(text.c_str(), &end, 16);  // "0x" prefix optional
  // Zero is refused along with malformed text, because a null handle means "no window" to the
  // calls that would receive it.
  if (text.empty() || errno != 0 || !end || *end != L'\0' || value == 0) return false;
  hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
  return true;
}

// Options (--name VALUE, or --flag) mixed with positional words; "--" ends the options.
struct Args {
  std::vector<std::wstring> words;
  // Kept in command line order with the dashes as part of the name, so look-ups use "--title" and
  // not "title".
  std::vector<std::pair<std::wstring, std::wstring>> options;
  std::vector<std::wstring> flags;

  // The first of several equal options wins, and null means it was not given. The pointer leads
  // into options, so it holds only while this Args lives and its options are not added to; Filter
  // keeps such pointers.
  const std::wstring* option(const wchar_t* name) const {
    for (const auto& [key, value] : options)
      if (key == name) return &value;
    return nullptr;
  }
  bool flag(const wchar_t* name) const {
    for (const auto& f : flags)
      if (f == name) return true;
    return false;
  }
};

// valueOptions take a value, flagOptions do not; anything else starting with "--" is an error.
// With stopAtWord the first positional word ends the options (start EXE ARGS...).
bool parseArgs(int argc, wchar_t** argv, int first, std::initializer_list<const wchar_t*> valueOptions,
               std::initializer_list<const wchar_t*> flagOptions, bool stopAtWord, Args& args, std::wstring& error) {
  bool optionsDone = false;
  for (int i = first; i < argc; ++i) {
    std::wstring a = argv[i];
    // Only the first "--" is swallowed; a later one is an ordinary word. This is how a text that
    // begins with dashes is passed: set-text HWND -- --x.
    if (!optionsDone && a == L"--") {
      optionsDone = true;
      continue;
    }
    // A single dash does not make an option, so negative numbers such as -5 can be positional
    // words for move or send-message.
    if (optionsDone || a.size() < 3 || a.compare(0, 2, L"--") != 0) {
      args.words.push_back(a);
      // Everything after the program name belongs to the program. In "start --watch app --cwd x"
      // the words are app, --cwd and x, and only --watch is the driver's own.
      if (stopAtWord) optionsDone = true;
      continue;
    }
    bool known = false;
    for (const wchar_t* name : valueOptions) {
      if (a == name) {
        if (i + 1 >= argc) {
          error = a + L" needs a value";
          return false;
        }
        // The next argument is taken whatever it looks like, so a value may itself begin with
        // "--". The increment keeps the loop from reading it again as an option.
        args.options.emplace_back(a, argv[++i]);
        known = true;
        break;
      }
    }
    for (const wchar_t* name : flagOptions) {
      if (!known && a == name) {
        args.flags.push_back(a);
        known = true;
      }
    }
    if (!known) {
      error = L"unknown option " + a;
      return false;
    }
  }
  return true;
}

// A missing option is no error and yields the fallback; only text that is present and does not
// parse fails, with the message left in error for usage().
bool numberOption(const Args& args, const wchar_t* name, long long fallback, long long& value, std::wstring& error) {
  const std::wstring* text = args.option(name);
  if (!text) {
    value = fallback;
    return true;
  }
  if (parseNumber(*text, value)) return true;
  error = std::wstring(name) + L" is not a number: " + *text;
  return false;
}

// --- windows ------------------------------------------------------------------------------

std::wstring className(HWND hwnd) {
  wchar_t buffer[256] = L"";
  GetClassNameW(hwnd, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

// WM_GETTEXT, which (unlike GetWindowText) reaches the controls of other processes.
bool windowText(HWND hwnd, std::wstring& text) {
  // The length is asked first to size the buffer. A false return means that the window is gone,
  // hung or too slow, and text is then left untouched.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeout, &length)) return false;
  std::vector<wchar_t> buffer(length + 2, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, kSendTimeout, &copied))
    return false;
  // The text can change between the two messages, so the count returned by the second is used,
  // held below the buffer size so that it cannot run past the end. For a length of 5 the buffer
  // has 7 places and at most 6 characters are taken.
  text.assign(buffer.data(), copied < buffer.size() ? copied : buffer.size() - 1);
  return true;
}

// For listings, where one control that does not answer should give an empty text and not end the
// whole command.
std::wstring windowTextOrEmpty(HWND hwnd) {
  std::wstring text;
  windowText(hwnd, text);
  return text;
}

// A top-level window's caption without sending it a message, so a busy program cannot hold a search.
std::wstring caption(HWND hwnd) {
  wchar_t buffer[1024] = L"";
  // For a window of another process this reads the caption the system keeps. The buffer limits it
  // to 1023 characters, so a longer title never equals a --title filter.
  GetWindowTextW(hwnd, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

DWORD windowPid(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

// The conditions that are set must all hold; a null pointer or a pid of 0 leaves that condition
// out. The pointers are borrowed from the Args that readFilter was given, which must outlive the
// filter.
struct Filter {
  const std::wstring* cls = nullptr;
  const std::wstring* title = nullptr;
  const std::wstring* titleContains = nullptr;
  long long pid = 0;
  // True by default, so list-windows shows hidden windows too. cmdWaitWindow sets it for its own
  // two cases.
  bool hiddenToo = true;

  bool matches(HWND hwnd) const {
    if (!hiddenToo && !IsWindowVisible(hwnd)) return false;
    if (pid && windowPid(hwnd) != static_cast<DWORD>(pid)) return false;
    if (cls && className(hwnd) != *cls) return false;
    if (title || titleContains) {
      // The caption is fetched last and only if a title condition needs it. Both title conditions
      // are tested on the same copy, so a caption changing meanwhile cannot satisfy one with its
      // old text and the other with its new.
      std::wstring text = caption(hwnd);
      if (title && text != *title) return false;
      if (titleContains && text.find(*titleContains) == std::wstring::npos) return false;
    }
    return true;
  }
};

bool readFilter(const Args& args, Filter& filter, std::wstring& error) {
  filter.cls = args.option(L"--class");
  filter.title = args.option(L"--title");
  filter.titleContains = args.option(L"--title-contains");
  return numberOption(args, L"--pid", 0, filter.pid, error);
}

std::vector<HWND> topWindows(const Filter& filter) {
  // The callback has to be a plain function pointer and so cannot capture; filter and result reach
  // it through the LPARAM.
  struct Walk {
    const Filter* filter;
    std::vector<HWND> found;
  } walk{&filter, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(data);
        if (w->filter->matches(hwnd)) w->found.push_back(hwnd);
        // TRUE keeps the enumeration going. Stopping at the first match would leave list-windows
        // incomplete.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

std::string jsonRect(const RECT& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "]";
}

// rect: on the screen.
std::string windowRecord(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return "{\"hwnd\":" + jsonHandle(hwnd) + ",\"pid\":" + std::to_string(windowPid(hwnd)) +
         ",\"class\":" + jsonString(className(hwnd)) + ",\"title\":" + jsonString(caption(hwnd)) +
         ",\"visible\":" + (IsWindowVisible(hwnd) ? "true" : "false") + ",\"rect\":" + jsonRect(r) + "}";
}

// The window itself, or its child with the given control identifier.
bool targetWindow(const Args& args, size_t handleWord, HWND& target, std::wstring& error) {
  HWND hwnd = nullptr;
  if (args.words.size() <= handleWord || !parseHandle(args.words[handleWord], hwnd)) {
    error = L"expected a window handle";
    return false;
  }
  // The handle usually comes from an earlier run, and its window may have closed since; this gives
  // a clear message in place of a failure in some later call.
  if (!IsWindow(hwnd)) {
    error = L"no window " + args.words[handleWord];
    return false;
  }
  target = hwnd;
  if (const std::wstring* id = args.option(L"--control")) {
    long long value = 0;
    if (!parseNumber(*id, value)) {
      error = L"--control is not a number: " + *id;
      return false;
    }
    // GetDlgItem looks at direct children only. For a control nested deeper, pass the handle of
    // its immediate parent, which list-children prints.
    target = GetDlgItem(hwnd, static_cast<int>(value));
    if (!target) {
      error = L"window " + args.words[handleWord] + L" has no control " + *id;
      return false;
    }
  }
  return true;
}

// --- memory in another process (list views pass pointers) ----------------------------------

class RemoteBuffer {
 public:
  // Reserves memory inside the process that owns the window. The structures put there have this
  // build's layout, so driver and target must agree on pointer size. Failure is not thrown:
  // address_ stays null, and callers must test ok() before using the buffer.
  RemoteBuffer(HWND owner, size_t size) : size_(size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, windowPid(owner));
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    // The memory is released before the process handle it needs is closed. MEM_RELEASE requires a
    // size of 0 and frees the whole block.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  // A copy would free the same remote block and close the same handle a second time.
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool ok() const { return address_ != nullptr; }
  // This address means something only in the other process. It may go into a message or a
  // structure, but must not be dereferenced here; put and get are the way to its contents.
  char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
  bool put(size_t offset, const void* data, size_t n) const {
    return offset + n <= size_ && WriteProcessMemory(process_, at(offset), data, n, nullptr);
  }
  bool get(size_t offset, void* data, size_t n) const {
    return offset + n <= size_ && ReadProcessMemory(process_, at(offset), data, n, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

// False means that no answer came, and result then keeps its earlier value, so callers can preset
// a default. A true return says nothing about success: the control's own error value, if any, is
// in result.
bool sendTimeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeout, &r)) return false;
  result = static_cast<LRESULT>(r);
  return true;
}

// Room for one cell or column text including its terminator, so texts are cut at 4095 characters.
constexpr size_t kItemTextChars = 4096;

bool listViewRows(HWND list, std::vector<std::string>& lines, std::wstring& error) {
  // One column is assumed until a header reports more, so a list without a header still yields its
  // item text.
  LRESULT rows = 0, columns = 1;
  if (!sendTimeout(list, LVM_GETITEMCOUNT, 0, 0, rows)) {
    error = L"the list view does not answer";
    return false;
  }
  LRESULT header = 0;
  if (sendTimeout(list, LVM_GETHEADER, 0, 0, header) && header) {
    LRESULT n = 0;
    if (sendTimeout(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, n) && n > 0) columns = n;
  }
  // One block serves every cell: the LVITEMW at offset 0 and its text right behind it, at
  // sizeof(LVITEMW).
  RemoteBuffer remote(list, sizeof(LVITEMW) + kItemTextChars * sizeof(wchar_t));
  if (!remote.ok()) {
    error = L"cannot reach the list view's process: " + lastError();
    return false;
  }
  const size_t textOffset = sizeof(LVITEMW);
  for (LRESULT row = 0; row < rows; ++row) {
    std::string line = "{\"row\":" + std::to_string(row);
    // Zero unless the list answers, so a row whose state cannot be had is reported as not selected
    // while its texts are still read.
    LRESULT state = 0;
    sendTimeout(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED, state);
    line += std::string(",\"selected\":") + ((state & LVIS_SELECTED) ? "true" : "false");
    line += ",\"texts\":[";
    for (LRESULT column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = static_cast<int>(column);
      // The pointer stored in the structure must be the remote address, since the list view
      // follows it in its own process. LVM_GETITEMTEXTW takes the row from WPARAM and the column
      // from iSubItem.
      item.pszText = reinterpret_cast<LPWSTR>(remote.at(textOffset));
      item.cchTextMax = static_cast<int>(kItemTextChars);
      const wchar_t nul = L'\0';
      LRESULT copied = 0;
      std::vector<wchar_t> text(kItemTextChars, L'\0');
      // The order matters: the structure and an empty string go over, the message fills the text,
      // then the text comes back. Without the terminator written first, a cell for which the
      // control writes nothing would show the previous cell's text.
      if (!remote.put(0, &item, sizeof item) || !remote.put(textOffset, &nul, sizeof nul) ||
          !sendTimeout(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0)),
                       copied) ||
          !remote.get(textOffset, text.data(), text.size() * sizeof(wchar_t))) {
        error = L"cannot read row " + std::to_wstring(row) + L": " + lastError();
        return false;
      }
      // Guarantees an end for jsonString, which reads up to the first terminator, even if the
      // whole buffer was filled.
      text.back() = L'\0';
      if (column) line += ",";
      line += jsonString(text.data());
    }
    lines.push_back(line + "]}");
  }
  return true;
}

// List boxes and combo boxes: the system carries their strings across processes itself.
bool stringListRows(HWND list, bool combo, std::vector<std::string>& lines, std::wstring& error) {
  // The two controls have parallel messages, so choosing the three numbers here lets one loop
  // serve both.
  const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT, length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN,
             get = combo ? CB_GETLBTEXT : LB_GETTEXT;
  LRESULT rows = 0, current = -1;
  // These controls report an error as -1, hence the test for a negative count besides the one for
  // no answer.
  if (!sendTimeout(list, count, 0, 0, rows) || rows < 0) {
    error = L"the list does not answer";
    return false;
  }
  // A combo box has a single current row, so it is asked once before the loop. If nothing is
  // selected current is -1, which equals no row.
  if (combo) sendTimeout(list, CB_GETCURSEL, 0, 0, current);
  for (LRESULT row = 0; row < rows; ++row) {
    LRESULT n = 0, selected = 0;
    if (!sendTimeout(list, length, static_cast<WPARAM>(row), 0, n) || n < 0) {
      error = L"cannot read row " + std::to_wstring(row);
      return false;
    }
    // The reported length leaves out the terminator, so one more place is needed. The buffer
    // starts as zeros, so a text that does not arrive prints as empty.
    std::vector<wchar_t> text(static_cast<size_t>(n) + 1, L'\0');
    sendTimeout(list, get, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()), n);
    if (combo)
      selected = row == current;
    else
      sendTimeout(list, LB_GETSEL, static_cast<WPARAM>(row), 0, selected);
    // The comparison with 0 matters for list boxes, where LB_GETSEL gives a positive value for a
    // selected row and -1 for an error; the error must not count as selected.
    lines.push_back("{\"row\":" + std::to_string(row) + ",\"selected\":" + (selected > 0 ? "true" : "false") +
                    ",\"texts\":[" + jsonString(text.data()) + "]}");
  }
  return true;
}

// --- commands -----------------------------------------------------------------------------

std::wstring quoteArgument(const std::wstring& arg) {
  // An argument without blanks or quotes goes as it is, backslashes included, because they are
  // special only before a quote. Empty text must still be quoted, or the argument would vanish
  // from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean. Before a quote they
    // are doubled and one more escapes the quote, so one backslash and a quote become three
    // backslashes and a quote; before anything else they are written unchanged.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

int cmdStart(const Args& args) {
  if (args.words.empty()) return usage(L"start needs a program");
  std::wstring program = args.words[0];
  // The program name is repeated as the first word, since the started program expects its own name
  // there and its arguments after it.
  std::wstring commandLine = quoteArgument(program);
  for (size_t i = 1; i < args.words.size(); ++i) commandLine += L" " + quoteArgument(args.words[i]);
  const std::wstring* cwd = args.option(L"--cwd");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // A bare name is looked up on the search path; a path is taken as it is.
  bool isPath = program.find_first_of(L"\\/:") != std::wstring::npos;
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(isPath ? program.c_str() : nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd ? cwd->c_str() : nullptr, &startup, &info))
    return fail(L"cannot start " + program + L": " + lastError());
  // The thread handle is not used and is closed at once. The process handle stays open through the
  // wait, which keeps the exit code readable after the program has ended.
  CloseHandle(info.hThread);
  out(std::to_string(info.dwProcessId));
  if (args.flag(L"--watch")) {
    // The caller keeps this run going to learn the exit code without a race against the exit.
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    out("exit " + std::to_string(code));
  }
  CloseHandle(info.hProcess);
  return 0;
}

int cmdWaitWindow(const Args& args, bool gone) {
  Filter filter;
  std::wstring error;
  long long timeout = 0;
  if (!readFilter(args, filter, error) || !numberOption(args, L"--timeout", 10000, timeout, error))
    return usage(error);
  // Without any condition every top-level window would match: wait-window would return an
  // arbitrary one and wait-gone would run into its timeout.
  if (!filter.cls && !filter.title && !filter.titleContains && !filter.pid)
    return usage(L"give at least one of --class, --title, --title-contains, --pid");
  // wait-gone counts hidden windows as well, so it waits until the window is destroyed and not
  // merely hidden. wait-window takes visible windows only, unless --hidden is given.
  filter.hiddenToo = gone || args.flag(L"--hidden");
  DWORD start = GetTickCount();
  for (;;) {
    std::vector<HWND> found = topWindows(filter);
    if (!gone && !found.empty()) {
      // A window shown before its thread reaches the message loop (a slow start-up under load)
      // is not ready to be looked at: the commands after this one give up after 5 s.
      const DWORD spent = GetTickCount() - start;
      // The wait for an answer uses what remains of the same time limit: with 10000 ms allowed and
      // the window found after 3000, 7000 are left.
      const DWORD left = spent < timeout ? static_cast<DWORD>(timeout) - spent : 0;
      DWORD_PTR ignored = 0;
      // WM_NULL does nothing except prove that the thread handles messages. SMTO_NORMAL is used
      // here, not SMTO_ABORTIFHUNG, because a thread still busy starting up may count as hung and
      // the wait would be given up early. At least 1 ms is passed when the time is used up.
      if (!SendMessageTimeoutW(found[0], WM_NULL, 0, 0, SMTO_NORMAL, left ? left : 1, &ignored))
        return fail(L"the window appeared but does not answer");
      out(hexHandle(found[0]));
      return 0;
    }
    if (gone && found.empty()) return 0;
    // The unsigned difference stays right when the tick counter wraps around. The test comes after
    // the search, so even a timeout of 0 looks once.
    if (GetTickCount() - start >= static_cast<DWORD>(timeout)) break;
    Sleep(50);
  }
  return fail(gone ? L"a matching window is still there" : L"no matching window appeared");
}

int cmdListWindows(const Args& args) {
  Filter filter;
  std::wstring error;
  if (!readFilter(args, filter, error)) return usage(error);
  for (HWND hwnd : topWindows(filter)) out(windowRecord(hwnd));
  return 0;
}

int cmdForeground() {
  HWND hwnd = GetForegroundWindow();
  if (!hwnd) return fail(L"no foreground window");
  out(windowRecord(hwnd));
  return 0;
}

int cmdListChildren(const Args& args) {
  HWND top = nullptr;
  std::wstring error;
  if (!targetWindow(args, 0, top, error)) return usage(error);
  struct Walk {
    HWND top;
    std::vector<std::string> lines;
  } walk{top, {}};
  // Visits descendants at every depth, not just direct children; the parent handle in each record
  // lets the caller rebuild the tree.
  EnumChildWindows(
      top,
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(data);
        RECT r{};
        GetWindowRect(hwnd, &r);
        // Treats the rectangle as two points and turns screen coordinates into those of the given
        // window's client area, so the values do not change when that window is moved.
        MapWindowPoints(HWND_DESKTOP, w->top, reinterpret_cast<POINT*>(&r), 2);
        w->lines.push_back("{\"hwnd\":" + jsonHandle(hwnd) + ",\"parent\":" + jsonHandle(GetParent(hwnd)) +
                           ",\"id\":" + std::to_string(GetDlgCtrlID(hwnd)) + ",\"class\":" +
                           jsonString(className(hwnd)) + ",\"text\":" + jsonString(windowTextOrEmpty(hwnd)) +
                           ",\"visible\":" + (IsWindowVisible(hwnd) ? "true" : "false") +
                           ",\"enabled\":" + (IsWindowEnabled(hwnd) ? "true" : "false") +
                           ",\"rect\":" + jsonRect(r) + "}");
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  for (const auto& line : walk.lines) out(line);
  return 0;
}

int cmdGetText(const Args& args) {
  HWND target = nullptr;
  std::wstring error, text;
  if (!targetWindow(args, 0, target, error)) return fail(error);
  if (!windowText(target, text)) return fail(L"the window does not answer");
  out(utf8(text));
  return 0;
}

int cmdSetText(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  if (args.words.size() != 2) return usage(L"set-text needs a window and one text");
  if (!targetWindow(args, 0, target, error)) return fail(error);
  LRESULT result = 0;
  // The system carries the string of WM_SETTEXT to the other process itself, so a local pointer
  // will do and no RemoteBuffer is needed.
  if (!sendTimeout(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args.words[1].c_str()), result))
    return fail(L"the window does not answer");
  if (!result) return fail(L"the window refused the text");
  return 0;
}

int cmdType(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  long long pause = 50;
  if (args.words.size() != 2) return usage(L"type needs a window and one text");
  if (!numberOption(args, L"--pause", 50, pause, error)) return usage(error);
  if (!targetWindow(args, 0, target, error)) return fail(error);
  // A combo box keeps its typed text in an Edit child, which has to receive the characters. A
  // window without such a direct child is typed into itself.
  if (HWND field = FindWindowExW(target, nullptr, L"Edit", nullptr)) target = field;
  for (wchar_t c : args.words[1]) {
    // Posted like the keyboard's characters, so the field changes as under the user's fingers.
    if (!PostMessageW(target, WM_CHAR, c, 1)) return fail(L"cannot post: " + lastError());
    // The pause gives the program time to react to each character. Posting does not wait for
    // handling, so the last characters may still be queued when the command returns if the program
    // is slow.
    Sleep(static_cast<DWORD>(pause));
  }
  return 0;
}

int cmdClick(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  if (!args.option(L"--control")) return usage(L"click needs --control ID");
  if (!targetWindow(args, 0, target, error)) return fail(error);
  // Posted: a click that opens a modal dialog would not return until that dialog closes.
  if (!PostMessageW(target, BM_CLICK, 0, 0)) return fail(L"cannot post: " + lastError());
  return 0;
}

int cmdPostCommand(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  long long id = 0, code = 0, lparam = 0;
  if (args.words.size() != 2 || !parseNumber(args.words[1], id)) return usage(L"post-command needs HWND ID");
  if (!numberOption(args, L"--code", 0, code, error) || !numberOption(args, L"--lparam", 0, lparam, error))
    return usage(error);
  if (!targetWindow(args, 0, target, error)) return fail(error);
  // WM_COMMAND carries the identifier in the low word and the notification code in the high word:
  // ID 100 with code 1 gives 0x00010064. Both are cut to 16 bits.
  WPARAM wp = MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code));
  if (!PostMessageW(target, WM_COMMAND, wp, static_cast<LPARAM>(lparam))) return fail(L"cannot post: " + lastError());
  return 0;
}

int cmdSendMessage(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  long long msg = 0, wp = 0, lp = 0;
  // Accepts plain numbers only. A message that expects a pointer to a structure would need memory
  // in the target process, which this command does not set up.
  if (args.words.size() != 4 || !parseNumber(args.words[1], msg) || !parseNumber(args.words[2], wp) ||
      !parseNumber(args.words[3], lp))
    return usage(L"send-message needs HWND MSG WPARAM LPARAM (numbers)");
  if (!targetWindow(args, 0, target, error)) return fail(error);
  LRESULT result = 0;
  if (!sendTimeout(target, static_cast<UINT>(msg), static_cast<WPARAM>(wp), static_cast<LPARAM>(lp), result))
    return fail(L"the window does not answer");
  // Printed as a signed number, so that an error result of -1 reads as -1.
  out(std::to_string(static_cast<long long>(result)));
  return 0;
}

int cmdListItems(const Args& args) {
  HWND list = nullptr;
  std::wstring error;
  if (!args.option(L"--control")) return usage(L"list-items needs --control ID");
  if (!targetWindow(args, 0, list, error)) return fail(error);
  // The class decides the protocol: a list view needs remote memory, while the older list controls
  // do not. The names are compared exactly, so a control registered under a class name of its own
  // is turned down.
  std::wstring cls = className(list);
  std::vector<std::string> lines;
  bool ok = false;
  if (cls == WC_LISTVIEWW)
    ok = listViewRows(list, lines, error);
  else if (cls == L"ListBox")
    ok = stringListRows(list, false, lines, error);
  else if (cls == L"ComboBox")
    ok = stringListRows(list, true, lines, error);
  else
    error = L"control is a " + cls + L", not a list";
  if (!ok) return fail(error);
  // Rows are printed only after all of them were read, so a failure part way leaves no partial
  // list on stdout.
  for (const auto& line : lines) out(line);
  return 0;
}

int cmdSelectItem(const Args& args) {
  HWND list = nullptr;
  std::wstring error;
  long long row = 0;
  if (!args.option(L"--control") || args.words.size() != 2 || !parseNumber(args.words[1], row))
    return usage(L"select-item needs HWND --control ID ROW");
  if (!targetWindow(args, 0, list, error)) return fail(error);
  if (className(list) != WC_LISTVIEWW) return fail(L"control is not a list view");
  RemoteBuffer remote(list, sizeof(LVITEMW));
  if (!remote.ok()) return fail(L"cannot reach the list view's process: " + lastError());
  // In the first message state stays 0 while stateMask names the selected bit, which means "clear
  // it"; the row number -1 applies that to all rows.
  LVITEMW item{};
  LRESULT result = 0;
  // Clear every row's selection (-1), then select and focus the one row.
  item.stateMask = LVIS_SELECTED;
  if (!remote.put(0, &item, sizeof item) ||
      !sendTimeout(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remote.at(0)), result))
    return fail(L"cannot clear the selection");
  item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // The structure has to be copied over again, since the change to the local item does not reach
  // the other process. The list's own result is checked this time, so a row that does not exist is
  // reported.
  if (!remote.put(0, &item, sizeof item) ||
      !sendTimeout(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0)), result) ||
      !result)
    return fail(L"cannot select row " + args.words[1]);
  return 0;
}

// The header of a list view, with the process memory its item messages need.
bool listHeader(const Args& args, HWND& list, HWND& header, std::wstring& error) {
  if (!targetWindow(args, 0, list, error)) return false;
  if (className(list) != WC_LISTVIEWW) {
    error = L"control is not a list view";
    return false;
  }
  LRESULT handle = 0;
  // The header is a window of its own, and its handle is valid in this process too, so the HDM
  // messages go straight to it. Callers create the RemoteBuffer for it themselves.
  if (!sendTimeout(list, LVM_GETHEADER, 0, 0, handle) || !handle) {
    error = L"the list view has no header";
    return false;
  }
  header = reinterpret_cast<HWND>(handle);
  return true;
}

int cmdListColumns(const Args& args) {
  HWND list = nullptr, header = nullptr;
  std::wstring error;
  if (!args.option(L"--control")) return usage(L"list-columns needs --control ID");
  if (!listHeader(args, list, header, error)) return fail(error);
  LRESULT count = 0;
  if (!sendTimeout(header, HDM_GETITEMCOUNT, 0, 0, count)) return fail(L"the header does not answer");
  RemoteBuffer remote(header, sizeof(HDITEMW) + kItemTextChars * sizeof(wchar_t));
  if (!remote.ok()) return fail(L"cannot reach the header's process: " + lastError());
  for (LRESULT column = 0; column < count; ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_TEXT | HDI_WIDTH;
    item.pszText = reinterpret_cast<LPWSTR>(remote.at(sizeof(HDITEMW)));
    item.cchTextMax = static_cast<int>(kItemTextChars);
    LRESULT ok = 0;
    std::vector<wchar_t> text(kItemTextChars, L'\0');
    // Both parts are read back: the structure for the format and width that the header filled in,
    // the block behind it for the text. item is rebuilt for each column, so nothing from the
    // previous answer is sent again.
    if (!remote.put(0, &item, sizeof item) ||
        !sendTimeout(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(remote.at(0)), ok) ||
        !ok || !remote.get(0, &item, sizeof item) ||
        !remote.get(sizeof(HDITEMW), text.data(), text.size() * sizeof(wchar_t)))
      return fail(L"cannot read column " + std::to_wstring(column));
    text.back() = L'\0';
    // The arrow is part of the item's format bits; an empty string means that the column shows
    // none.
    const char* sort = (item.fmt & HDF_SORTUP) ? "up" : (item.fmt & HDF_SORTDOWN) ? "down" : "";
    out("{\"column\":" + std::to_string(column) + ",\"text\":" + jsonString(text.data()) +
        ",\"width\":" + std::to_string(item.cxy) + ",\"sort\":\"" + sort + "\"}");
  }
  return 0;
}

int cmdClickColumn(const Args& args) {
  HWND list = nullptr, header = nullptr;
  std::wstring error;
  long long column = 0;
  if (!args.option(L"--control") || args.words.size() != 2 || !parseNumber(args.words[1], column))
    return usage(L"click-column needs HWND --control ID COLUMN");
  if (!listHeader(args, list, header, error)) return fail(error);
  RemoteBuffer remote(header, sizeof(RECT));
  if (!remote.ok()) return fail(L"cannot reach the header's process: " + lastError());
  RECT r{};
  LRESULT ok = 0;
  // The rectangle comes in the header's client coordinates, the same that mouse messages to the
  // header use, so no conversion is needed.
  if (!sendTimeout(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(remote.at(0)), ok) ||
      !ok || !remote.get(0, &r, sizeof r))
    return fail(L"no column " + args.words[1]);
  // The middle of the item, clear of the dividers a press would drag instead.
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  LRESULT ignored = 0;
  // The messages go to the header directly and the real cursor stays where it is. Sending them
  // waits for each to be handled before the next, and the header needs press and release in this
  // order to see a click.
  if (!sendTimeout(header, WM_MOUSEMOVE, 0, at, ignored) || !sendTimeout(header, WM_LBUTTONDOWN, MK_LBUTTON, at, ignored) ||
      !sendTimeout(header, WM_LBUTTONUP, 0, at, ignored))
    return fail(L"the header does not answer");
  return 0;
}

int cmdClose(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  if (!targetWindow(args, 0, target, error)) return fail(error);
  // Posted: a confirmation box in front of the exit must not hold the driver.
  if (!PostMessageW(target, WM_CLOSE, 0, 0)) return fail(L"cannot post: " + lastError());
  return 0;
}

int cmdMove(const Args& args) {
  HWND target = nullptr;
  std::wstring error;
  if (!targetWindow(args, 0, target, error)) return fail(error);
  long long v[4] = {0, 0, 0, 0};
  // targetWindow has succeeded, so there is at least the handle word and the subtraction cannot go
  // below zero.
  const size_t count = args.words.size() - 1;
  if (count != 2 && count != 4) return usage(L"move needs X Y or X Y WIDTH HEIGHT");
  for (size_t i = 0; i < count; ++i)
    if (!parseNumber(args.words[i + 1], v[i])) return usage(L"not a number: " + args.words[i + 1]);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // With only X and Y the width and height stay 0 in v; this flag makes the call ignore them and
  // keep the present size.
  if (count == 2) flags |= SWP_NOSIZE;
  if (!SetWindowPos(target, nullptr, static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                    static_cast<int>(v[3]), flags))
    return fail(L"cannot move: " + lastError());
  return 0;
}

int cmdWaitExit(const Args& args) {
  long long pid = 0, timeout = 0;
  std::wstring error;
  if (args.words.size() != 1 || !parseNumber(args.words[0], pid)) return usage(L"wait-exit needs a pid");
  if (!numberOption(args, L"--timeout", 10000, timeout, error)) return usage(error);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return fail(L"no process " + args.words[0] + L" (it may have ended already)");
  DWORD wait = WaitForSingleObject(process, static_cast<DWORD>(timeout));
  DWORD code = 0;
  // A process that is still running also yields a code here, a placeholder, so the wait result
  // below decides whether it may be printed.
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (wait != WAIT_OBJECT_0) return fail(L"process " + args.words[0] + L" is still running");
  out(std::to_string(code));
  return 0;
}

int cmdKill(const Args& args) {
  long long pid = 0, code = 0;
  std::wstring error;
  if (args.words.size() != 1 || !parseNumber(args.words[0], pid)) return usage(L"kill needs a pid");
  if (!numberOption(args, L"--code", 1, code, error)) return usage(error);
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return fail(L"no process " + args.words[0]);
  BOOL ok = TerminateProcess(process, static_cast<UINT>(code));
  // TerminateProcess only starts the end of the process. Waiting up to 5 s lets a following
  // command normally find it gone; the command succeeds even if that time runs out.
  if (ok) WaitForSingleObject(process, 5000);
  CloseHandle(process);
  return ok ? 0 : fail(L"cannot end process " + args.words[0] + L": " + lastError());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Text mode would turn each "\n" into "\r\n"; binary mode sends the UTF-8 bytes and line ends
  // exactly as written.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc < 2) return usage(L"no command");
  std::wstring command = argv[1];
  // Shared by wait-window and wait-gone. list-windows spells out its own list without --timeout,
  // so that option is refused there and not silently ignored.
  const auto filterOptions = {L"--class", L"--title", L"--title-contains", L"--pid", L"--timeout"};
  Args args;
  std::wstring error;
  // Starts at argument 2, behind the command name. Each line below names the options its command
  // knows, and the command runs only if parsing succeeded; otherwise error holds the reason for
  // usage().
  auto parse = [&](std::initializer_list<const wchar_t*> values, std::initializer_list<const wchar_t*> flags = {},
                   bool stopAtWord = false) { return parseArgs(argc, argv, 2, values, flags, stopAtWord, args, error); };

  if (command == L"start") return parse({L"--cwd"}, {L"--watch"}, true) ? cmdStart(args) : usage(error);
  if (command == L"wait-window") return parse(filterOptions, {L"--hidden"}) ? cmdWaitWindow(args, false) : usage(error);
  if (command == L"wait-gone") return parse(filterOptions) ? cmdWaitWindow(args, true) : usage(error);
  if (command == L"list-windows") return parse({L"--class", L"--title", L"--title-contains", L"--pid"}) ? cmdListWindows(args) : usage(error);
  // Words are checked here because cmdForeground receives no Args and could not notice surplus
  // ones itself.
  if (command == L"foreground") return parse({}) && args.words.empty() ? cmdForeground() : usage(L"foreground takes no arguments");
  if (command == L"list-children") return parse({}) ? cmdListChildren(args) : usage(error);
  if (command == L"get-text") return parse({L"--control"}) ? cmdGetText(args) : usage(error);
  if (command == L"set-text") return parse({L"--control"}) ? cmdSetText(args) : usage(error);
  if (command == L"type") return parse({L"--control", L"--pause"}) ? cmdType(args) : usage(error);
  if (command == L"click") return parse({L"--control"}) ? cmdClick(args) : usage(error);
  if (command == L"post-command") return parse({L"--code", L"--lparam"}) ? cmdPostCommand(args) : usage(error);
  if (command == L"send-message") return parse({}) ? cmdSendMessage(args) : usage(error);
  if (command == L"list-items") return parse({L"--control"}) ? cmdListItems(args) : usage(error);
  if (command == L"select-item") return parse({L"--control"}) ? cmdSelectItem(args) : usage(error);
  if (command == L"list-columns") return parse({L"--control"}) ? cmdListColumns(args) : usage(error);
  if (command == L"click-column") return parse({L"--control"}) ? cmdClickColumn(args) : usage(error);
  if (command == L"close") return parse({}) ? cmdClose(args) : usage(error);
  if (command == L"move") return parse({}) ? cmdMove(args) : usage(error);
  if (command == L"wait-exit") return parse({L"--timeout"}) ? cmdWaitExit(args) : usage(error);
  if (command == L"kill") return parse({L"--code"}) ? cmdKill(args) : usage(error);
  return usage(L"unknown command " + command);
}
