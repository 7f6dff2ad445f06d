// Backup CDs on the real main window: a temporary folder becomes CD-ROM drive R: (through Wine's
// mount manager), discs are read into CD catalogues through the real dialogs, merged with the
// merge dialog and found by "sonarix-cli search --cd". Needs a display (xvfb-run -a) and Wine.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "catalog/cd_catalogues.h"
#include "catalog/cd_dialogs_win.h"
#include "catalog/res/cd_ids.h"
#include "catalog/search_state.h"
#include "core/command_ids.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "catalog/cd_dialogs_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "ui/main_window_win.h"
#include "catalog/res/cd_ids.h"
#include "ui/res/main_ids.h"

namespace {

using sxtest::windowText;

constexpr wchar_t kDriveLetter = L'r';  // used by no other test of the shared prefix
// Written to the file .windows-label in the disc folder, where Wine looks for a drive's volume
// label. The title dialog should then propose it.
constexpr const char* kDiscLabel = "SPRING_2001";

// ---- the drive ----

// Wine's own mount manager request: a drive letter for a host folder, of a given type.
constexpr DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
// The layout is fixed by the request, so the order and width of the fields must stay. The offsets
// count bytes from the start of the structure to zero-terminated strings stored behind it, and 0
// means that there is none.
struct UnixDrive {
  ULONG size;
  ULONG type;
  ULONG fsType;
  DWORD serial;
  ULONGLONG unixDevice;
  WCHAR letter;
  USHORT mountPointOffset;
  USHORT deviceOffset;
  USHORT labelOffset;
};

// The host path of a Windows path, from Wine's kernel32 (absent on Windows).
std::string hostPath(const std::string& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  // On real Windows the function does not exist. The empty result makes mapDisc return false and
  // the test is skipped.
  if (!convert) return {};
  char* host = convert(sx::toWide(path).c_str());
  if (!host) return {};
  std::string out = host;
  // The converted string belongs to the caller and lies on the process heap, so it is freed here
  // after being copied.
  HeapFree(GetProcessHeap(), 0, host);
  return out;
}

// hostFolder empty: removes the letter.
bool defineDrive(wchar_t letter, const std::string& hostFolder) {
  // Zeroed so that the fields not set below, the device and label offsets among them, read as
  // absent.
  char buffer[1024] = {};
  auto* drive = reinterpret_cast<UnixDrive*>(buffer);
  drive->letter = letter;
  drive->type = hostFolder.empty() ? DRIVE_NO_ROOT_DIR : DRIVE_CDROM;
  ULONG size = sizeof(UnixDrive);
  if (!hostFolder.empty()) {
    // The header takes 32 bytes and the closing zero one more, so a path of up to 991 bytes fits
    // into the 1024.
    if (size + hostFolder.size() + 1 > sizeof buffer) return false;
    // The path goes directly behind the header. For "/tmp/d" the offset is 32 and the size grows
    // to 32 + 6 + 1 = 39.
    drive->mountPointOffset = static_cast<USHORT>(size);
    std::memcpy(buffer + size, hostFolder.c_str(), hostFolder.size() + 1);
    size += static_cast<ULONG>(hostFolder.size() + 1);
  }
  drive->size = size;
  HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (manager == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(manager, kDefineUnixDrive, buffer, size, nullptr, 0, &returned, nullptr);
  CloseHandle(manager);
  return ok != FALSE;
}

// ---- the disc ----

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417-byte frames, header and silence.
std::string mp3Bytes(int frames) {
  // 144 * 128000 / 44100 is 417.96, and a frame without padding drops the fraction. The fourth
  // header byte stays zero like the silence after it.
  std::string frame(417, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';
  frame[2] = '\x90';
  std::string out;
  for (int i = 0; i < frames; ++i) out += frame;
  return out;
}

// ---- driving the dialogs from another thread ----

std::vector<HWND> visibleDialogs() {
  std::vector<HWND> found;
  // EnumWindows takes a plain function pointer, so the lambda captures nothing and receives the
  // vector through its LPARAM.
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        // #32770 is the system's class for dialogs and message boxes alike. The process check
        // keeps out the windows of other programs on the same desktop.
        if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::wstring(cls) == L"#32770")
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Polls every 20 ms and returns the first match, or nullptr after the time limit. The unsigned
// subtraction stays right when the tick count wraps.
HWND waitFor(const std::function<bool(HWND)>& match, DWORD milliseconds = 10000) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    for (HWND w : visibleDialogs())
      if (match(w)) return w;
    Sleep(20);
  }
  return nullptr;
}

std::string boxText(HWND box) {
  // The text of a system message box is a static control with the id 0xFFFF.
  HWND text = GetDlgItem(box, 0xFFFF);
  return text ? windowText(text) : std::string();
}
// A dialog template may give its labels that same id, so a window with the title field is ruled
// out.
bool isMessageBox(HWND w) { return GetDlgItem(w, 0xFFFF) != nullptr && !GetDlgItem(w, IDC_INPUT_FIELD); }
// The caption test keeps the drive dialog from being taken for the title dialog.
bool isInput(HWND w) { return GetDlgItem(w, IDC_INPUT_FIELD) != nullptr && windowText(w) != "CDROM 드라이브 선택"; }
bool captioned(HWND w, const char* caption) { return windowText(w) == caption; }

HWND waitForBox(DWORD milliseconds = 10000) { return waitFor(isMessageBox, milliseconds); }

// Presses a button of a dialog or message box and waits until it has gone.
void press(HWND window, int id) {
  // A null window is accepted, so the result of waitFor can be passed on unchecked.
  if (!window) return;
  // Posted, not sent: the button may open another modal box, and a send would block this thread,
  // which has to answer that box.
  PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
  // Waiting for the window to go keeps the next waitFor from finding the same one again. After
  // five seconds it returns anyway and the test's checks decide.
  const DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window) && GetTickCount() - start < 5000) Sleep(10);
}

// Answers the next message box with id and gives its text ("" when none came).
std::string answerBox(int id) {
  HWND box = waitForBox();
  // Read before the press, which destroys the box.
  const std::string text = box ? boxText(box) : std::string();
  press(box, id);
  return text;
}

void setText(HWND dialog, int id, const std::string& text) {
  // Sent, so the text is in place before a later OK is handled, and the temporary wide string
  // lives until the call returns.
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sx::toWide(text).c_str()));
}
std::string itemText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

std::vector<std::string> listTexts(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is given no buffer size, so the entries must stay below 300 characters.
    wchar_t text[300] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(sx::fromWide(text));
  }
  return out;
}

// The title dialog: types text, presses "입력"; with a refusal expected, gives the message and
// leaves the dialog open.
struct TitleStep {
  // What the field held when the dialog opened, read before the test overwrites it.
  std::string proposed;
  std::string refusal;
  bool stayedOpen = false;
};
TitleStep typeTitle(const std::string& text, bool refused) {
  TitleStep step;
  HWND input = waitFor(isInput);
  // Without a dialog the step stays empty, and the caller's comparisons then fail.
  if (!input) return step;
  step.proposed = itemText(input, IDC_INPUT_FIELD);
  setText(input, IDC_INPUT_FIELD, text);
  if (!refused) {
    press(input, IDOK);
    return step;
  }
  // Posted directly, because press would wait its full five seconds for a dialog that is meant to
  // stay open.
  PostMessageW(input, WM_COMMAND, IDOK, 0);
  step.refusal = answerBox(IDOK);
  // Gives a dialog that wrongly accepts the title time to close before it is looked at.
  Sleep(100);
  step.stayedOpen = IsWindow(input) && IsWindowVisible(input);
  return step;
}

// The next disc: the question of a single drive, or drive R: in the drive dialog when the prefix
// has other removable drives.
bool insertDisc(int answer) {
  HWND w = waitFor([](HWND candidate) { return isMessageBox(candidate) || captioned(candidate, "CDROM 드라이브 선택"); });
  if (!w) return false;
  if (isMessageBox(w)) {
    // The box is answered even when its text is not the expected one, so that the run can go on;
    // the false result reports the difference.
    const bool asked = boxText(w).find("확인을 누르세요") != std::string::npos;
    press(w, answer);
    return asked;
  }
  if (answer == IDOK) {
    const std::vector<std::string> drives = listTexts(w, IDC_CDROM_LIST);
    auto at = std::find(drives.begin(), drives.end(), "R:\\");
    // The drive dialog stays open in this case and is left to the clean-up in run.
    if (at == drives.end()) return false;
    SendDlgItemMessageW(w, IDC_CDROM_LIST, LB_SETCURSEL, static_cast<WPARAM>(at - drives.begin()), 0);
  }
  // In the drive dialog anything other than IDOK counts as Cancel.
  press(w, answer == IDOK ? IDOK : IDCANCEL);
  return true;
}

// ---- sonarix-cli beside this test ----

std::string runCli(const std::wstring& arguments) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe = self;
  // The cut keeps the last backslash, so the program name is appended to this test's own folder.
  exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"sonarix-cli.exe";
  // The child needs an inheritable handle to write to.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
  // The read end is taken out of the inheritance again, since it concerns this process alone.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  // The quotes keep a path with blanks together as the first argument.
  std::wstring command = L"\"" + exe + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  // Closed before reading starts. While this process held a write end, ReadFile would never report
  // the end of the output and the loop would hang.
  CloseHandle(writeEnd);
  std::string out;
  if (started) {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return out;
}

std::string utf8(const std::string& cp949) {
  const std::wstring wide = sx::toWide(cp949);
  // One UTF-16 unit needs at most three bytes in UTF-8. The extra byte keeps the buffer from being
  // empty when the text is.
  std::string out(wide.size() * 3 + 1, '\0');
  out.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                     out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// ---- the fixture ----

class CdWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a";
    home_path_ = home_.file("");
    main_ = mainWindow_.open();
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(mainWindow_.close());
    // The flag is shared by the whole process. It is reset here in case a test ended while it was
    // set.
    sx::searchFlags().running = false;
    // The letter is set in the Wine prefix and not just in this process, so it has to be removed
    // explicitly.
    if (mapped_) defineDrive(kDriveLetter, "");
    for (const std::string& name : home_.names()) sx::removeFile(home_.file(name));
    clearDisc();
  }

  // Drive R: shows the disc folder; false (test skipped) outside Wine or when R: is taken.
  bool mapDisc() {
    const UINT type = GetDriveTypeW(L"R:\\");
    if (type != DRIVE_NO_ROOT_DIR && type != DRIVE_CDROM) return false;  // a CD-ROM R: is ours from a broken run
    const std::string host = hostPath(disc_.file(""));
    if (host.empty() || !defineDrive(kDriveLetter, host)) return false;
    // Set before the type check below, so that TearDown removes the letter even when the drive
    // does not come up as a CD-ROM.
    mapped_ = true;
    return GetDriveTypeW(L"R:\\") == DRIVE_CDROM;
  }
  // Empties the folder behind R: while the letter stays mapped, so a test can also use it to
  // present a disc without files. It knows one subfolder, 앨범; a test that creates others has to
  // remove them itself.
  void clearDisc() {
    sx::listFolder(disc_.file("앨범"), [&](const sx::FolderEntry& e) {
      sx::removeFile(disc_.file("앨범\\" + e.name));
      return true;
    });
    // A folder can be removed once it is empty, hence the order.
    sx::removeFolder(disc_.file("앨범"));
    for (const std::string& name : disc_.names()) sx::removeFile(disc_.file(name));
  }

  // Posts command to the main window and routes messages while act drives the dialogs on
  // another thread. Returns when act has ended.
  void run(WPARAM command, const std::function<void()>& act) {
    std::atomic<bool> done{false};
    // The command's dialogs are modal and occupy the main thread, so the presses have to come from
    // a second one.
    std::thread driver([&] {
      act();
      done = true;
    });
    PostMessageW(main_, WM_COMMAND, command, 0);
    const DWORD start = GetTickCount();
    while (!done && GetTickCount() - start < 60000) sxtest::pump(20);
    // Whatever the driver left open is closed, so a fault fails the test instead of hanging it.
    for (int i = 0; i < 10 && !done; ++i) {
      for (HWND w : visibleDialogs())
        if (w != main_) PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
      sxtest::pump(200);
    }
    // The join makes the variables written by act ready to be read by the caller.
    driver.join();
    // Lets the main window deal with messages that were still queued when the driver ended.
    sxtest::pump(200);
  }

  // The order of these members matters: settings_ takes its path from home_ and mainWindow_ takes
  // settings_, so each must be constructed after the one it uses and destroyed before it.
  sxtest::TempFolder home_{"cd_home"};
  sxtest::TempFolder disc_{"cd_disc"};
  std::string home_path_;
  sx::Settings settings_{home_.file("sonarix.INI")};
  sxtest::MainWindowFixture mainWindow_{settings_};
  HWND main_ = nullptr;
  bool mapped_ = false;
};

TEST_F(CdWindow, DiscsAreReadMergedAndFound) {
  ASSERT_TRUE(sxtest::writeAll(disc_.file(".windows-label"), kDiscLabel));
  ASSERT_TRUE(sx::createFolder(disc_.file("앨범")));
  ASSERT_TRUE(sxtest::writeAll(disc_.file("앨범\\봄날.mp3"), mp3Bytes(20)));
  ASSERT_TRUE(sxtest::writeAll(disc_.file("b.mp3"), mp3Bytes(10)));
  ASSERT_TRUE(sxtest::writeAll(disc_.file("notes.txt"), "not music"));
  if (!mapDisc()) GTEST_SKIP() << "NOT TESTED: drive R: cannot be made a CD-ROM drive (Wine's mount manager)";
  ASSERT_EQ(sx::backupDrives().empty(), false);

  // The driver thread fills these variables. They are checked after run has joined it, which keeps
  // the expectations on the main thread.
  bool asked[5] = {};
  TitleStep device, characters, first, again;
  std::string made1, overwrite, made2, empty;
  run(CMD_READ_BACKUP_CD, [&] {
    // The first disc: the title is checked and the dialog stays open on a refusal.
    asked[0] = insertDisc(IDOK);
    device = typeTitle("con", true);
    characters = typeTitle("봄/노래", true);
    // The blanks around the title must not reach the file name; the catalogue is read back below
    // as 봄노래.cdl.
    first = typeTitle("  봄노래 ", false);
    made1 = answerBox(IDOK);
    // The same title again: No asks for another one.
    asked[1] = insertDisc(IDOK);
    again = typeTitle("봄노래", false);
    overwrite = answerBox(IDNO);
    // After No the title dialog comes back for the same disc, so no insertDisc stands in between.
    typeTitle("여름", false);
    made2 = answerBox(IDOK);
    // A disc without files leaves no catalogue.
    clearDisc();
    asked[2] = insertDisc(IDOK);
    typeTitle("빈디스크", false);
    empty = answerBox(IDOK);
    // Cancelling the question for the next disc ends the command.
    asked[3] = insertDisc(IDCANCEL);
  });
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(asked[i]) << i;
  EXPECT_EQ(device.proposed, kDiscLabel);
  EXPECT_NE(device.refusal.find("장치 이름"), std::string::npos) << device.refusal;
  EXPECT_TRUE(device.stayedOpen);
  EXPECT_NE(characters.refusal.find("\\ / : * ? \" < > |"), std::string::npos) << characters.refusal;
  EXPECT_TRUE(characters.stayedOpen);
  EXPECT_EQ(made1, "목록파일이 잘 만들어졌습니다");
  EXPECT_EQ(overwrite, "'봄노래'와 같은 이름의 목록 파일이 이미 있습니다\n덮어쓸까요?");
  EXPECT_EQ(made2, "목록파일이 잘 만들어졌습니다");
  EXPECT_EQ(empty, "지금 넣으신 CD나 메모리카드에 MP3파일이 하나도 없습니다");

  const std::string spring = sxtest::readAll(home_.file("봄노래.cdl"));
  // The frames carry no tags, so those fields are empty, while the last one is worked out from the
  // MP3 header.
  EXPECT_NE(spring.find("\"R:\\앨범\\봄날.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"128kbps 44100hz Stereo\""),
            std::string::npos)
      << spring;
  EXPECT_NE(spring.find("\"R:\\b.mp3\" "), std::string::npos) << spring;
  EXPECT_NE(spring.find("\"R:\\notes.txt\"\r\n"), std::string::npos) << spring;  // every file, only its path
  // Both catalogues come from the same files, and the title is not part of the contents.
  EXPECT_EQ(sxtest::readAll(home_.file("여름.cdl")), spring);
  EXPECT_EQ(sx::pathKindOf(home_.file("빈디스크.cdl")), sx::PathKind::Absent);

  // Both discs into the default merged catalogue.
  std::vector<std::string> discs, merged;
  std::string name, confirm;
  run(CMD_MERGE_CD_CATALOGUES, [&] {
    HWND dialog = waitFor([](HWND w) { return captioned(w, "합침 목록 파일 합치기"); });
    if (!dialog) return;
    // The lists are read before the merge, which removes the disc catalogues they show.
    discs = listTexts(dialog, IDC_MERGE_CDL);
    merged = listTexts(dialog, IDC_MERGE_CDS);
    name = itemText(dialog, IDC_MERGE_NAME);
    PostMessageW(dialog, WM_COMMAND, IDC_MERGE_ALL, 0);
    Sleep(100);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    confirm = answerBox(IDOK);
    const DWORD start = GetTickCount();
    while (IsWindow(dialog) && GetTickCount() - start < 5000) Sleep(20);
  });
  // Sorted in a copy: the names may be listed in any order, but the unsorted list is still needed
  // to predict the order of the sections.
  std::vector<std::string> sorted = discs;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"봄노래", "여름"}));
  EXPECT_TRUE(merged.empty());
  EXPECT_EQ(name, "내CD목록");
  EXPECT_EQ(confirm, "목록 파일에 합쳐지면 원래 시디목록 파일은 없어집니다. 진행할까요?");
  // An assertion, since the next check indexes both entries.
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_EQ(sxtest::readAll(home_.file("내CD목록.cds")),
            "[" + discs[0] + "]\r\n" + spring + "[" + discs[1] + "]\r\n" + spring);
  EXPECT_EQ(sx::pathKindOf(home_.file("봄노래.cdl")), sx::PathKind::Absent);
  EXPECT_EQ(sx::pathKindOf(home_.file("여름.cdl")), sx::PathKind::Absent);
  char stored[64] = {};
  settings_.readText("Config", "DefCDListFile", stored, sizeof stored);
  EXPECT_STREQ(stored, "내CD목록");

  // The search finds the song once per disc, labelled with the merged name and the disc.
  const std::string out = runCli(L"search --ini \"" + sx::toWide(settings_.path()) + L"\" --cd --general " +
                                 sx::toWide("봄날"));
  EXPECT_NE(out.find("[\"" + utf8("[내CD목록] 봄노래") + "\",\"R:\\\\" + utf8("앨범") + "\\\\\",\"" + utf8("봄날.mp3")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[\"" + utf8("[내CD목록] 여름") + "\""), std::string::npos) << out;
  // One song file counts twice because both sections of the merged catalogue list it.
  EXPECT_NE(out.find("\"found\": 2"), std::string::npos) << out;
}

TEST_F(CdWindow, MergeDialogRefusesThenReplacesADiscInPlace) {
  const std::string a = "\"E:\\a.mp3\" \"새것\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n";
  const std::string b = "\"F:\\b.mp3\"\r\n";
  // The old section A comes first and C follows, so a replacement that moved A to the end would
  // show up.
  const std::string before = "[A]\r\n\"E:\\old.mp3\"\r\n[C]\r\n\"G:\\c.mp3\"\r\n";
  ASSERT_TRUE(sxtest::writeAll(home_.file("A.cdl"), a));
  ASSERT_TRUE(sxtest::writeAll(home_.file("B.cdl"), b));
  ASSERT_TRUE(sxtest::writeAll(home_.file("모음.cds"), before));
  ASSERT_TRUE(sxtest::writeAll(home_.file("다른.cds"), before));

  struct Refusal {
    std::string message;
    // The id of the control that has the focus after the refusal; 0 when none was seen in time.
    int focus = 0;
  };
  std::vector<Refusal> refusals;
  std::string copied, question;
  bool toggledOff = false;
  run(CMD_MERGE_CD_CATALOGUES, [&] {
    HWND dialog = waitFor([](HWND w) { return captioned(w, "합침 목록 파일 합치기"); });
    if (!dialog) return;
    auto refuse = [&] {
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      Refusal r;
      r.message = answerBox(IDOK);
      // The focus comes back once the dialog is active again (Wine may take a while).
      const DWORD start = GetTickCount();
      // The focus belongs to the dialog's thread, so it is read with GetGUIThreadInfo; GetFocus
      // would report on this driver thread.
      while (r.focus == 0 && GetTickCount() - start < 10000) {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui) && gui.hwndFocus)
          r.focus = GetDlgCtrlID(gui.hwndFocus);
        Sleep(20);
      }
      refusals.push_back(r);
    };
    refuse();  // nothing selected
    SendMessageW(dialog, WM_COMMAND, IDC_MERGE_ALL, 0);  // all
    // The button selects all entries, and when all are selected it clears them. Sending is fine
    // here because no box opens.
    SendMessageW(dialog, WM_COMMAND, IDC_MERGE_ALL, 0);  // none again
    toggledOff = SendDlgItemMessageW(dialog, IDC_MERGE_CDL, LB_GETSELCOUNT, 0, 0) == 0;
    const std::vector<std::string> discs = listTexts(dialog, IDC_MERGE_CDL);
    auto at = std::find(discs.begin(), discs.end(), "A");
    if (at != discs.end()) SendDlgItemMessageW(dialog, IDC_MERGE_CDL, LB_SETSEL, TRUE, at - discs.begin());
    // A name of blanks counts as no name.
    setText(dialog, IDC_MERGE_NAME, "  ");
    refuse();  // no name
    setText(dialog, IDC_MERGE_NAME, "aux");
    refuse();  // a device
    // Stands in for a running search, during which the merge is refused. It must be off again
    // before the real merge further down.
    sx::searchFlags().running = true;
    setText(dialog, IDC_MERGE_NAME, "모음");
    refuse();  // a search runs
    sx::searchFlags().running = false;
    // A click in the list of merged catalogues copies the name.
    const std::vector<std::string> merged = listTexts(dialog, IDC_MERGE_CDS);
    auto target = std::find(merged.begin(), merged.end(), "모음");
    if (target == merged.end()) return;
    SendDlgItemMessageW(dialog, IDC_MERGE_CDS, LB_SETCURSEL, target - merged.begin(), 0);
    // Setting the selection by message gives no LBN_SELCHANGE, so the notification that a real
    // click causes is sent by hand.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MERGE_CDS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_MERGE_CDS)));
    copied = itemText(dialog, IDC_MERGE_NAME);
    // The confirmation, then the disc already in it: Yes.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    answerBox(IDOK);
    // A is already a section of 모음, so the confirmation is followed by this second question.
    question = answerBox(IDYES);
    const DWORD start = GetTickCount();
    while (IsWindow(dialog) && GetTickCount() - start < 5000) Sleep(20);
  });
  ASSERT_EQ(refusals.size(), 4u);
  EXPECT_EQ(refusals[0].message, "선택된 시디목록이 하나도 없습니다");
  EXPECT_EQ(refusals[0].focus, IDC_MERGE_CDL);
  EXPECT_EQ(refusals[1].message, "합쳐질 새로운 파일명을 입력하거나 [합쳐진 목록파일]에서 선택하세요");
  EXPECT_EQ(refusals[1].focus, IDC_MERGE_NAME);
  EXPECT_NE(refusals[2].message.find("장치 이름"), std::string::npos) << refusals[2].message;
  EXPECT_EQ(refusals[2].focus, IDC_MERGE_NAME);
  EXPECT_NE(refusals[3].message.find("검색"), std::string::npos) << refusals[3].message;
  EXPECT_TRUE(toggledOff);
  EXPECT_EQ(copied, "모음");
  EXPECT_EQ(question, "A는 모음에 들어 있는데 덮어 쓸까요?");
  // The new A stands where the old one stood, its old line is gone and C is unchanged.
  EXPECT_EQ(sxtest::readAll(home_.file("모음.cds")), "[A]\r\n" + a + "[C]\r\n\"G:\\c.mp3\"\r\n");
  // The other merged catalogue held the same section A and must not be touched.
  EXPECT_EQ(sxtest::readAll(home_.file("다른.cds")), before);
  EXPECT_EQ(sx::pathKindOf(home_.file("A.cdl")), sx::PathKind::Absent);
  EXPECT_EQ(sxtest::readAll(home_.file("B.cdl")), b);  // not selected
  char stored[64] = {};
  settings_.readText("Config", "DefCDListFile", stored, sizeof stored);
  EXPECT_STREQ(stored, "모음");
}

TEST_F(CdWindow, DriveDialogNeedsAChoiceAndRemembersNone) {
  const std::vector<std::string> drives = {"D:\\", "E:\\", "F:\\"};
  struct Case {
    int start;       // the entry selected when the dialog opens
    bool clear;      // the driver removes the selection and presses OK first
    int pick;        // the entry then chosen (-1: Cancel)
    bool doubleClick;
    // What chooseCdDrive must return, and the value it must leave in the index variable.
    int result, index;
  };
  const Case cases[] = {
      {1, false, 1, false, IDOK, 1},
      {0, true, 2, false, IDOK, 2},
      {9, false, 0, true, IDOK, 0},  // out of range: nothing selected at first
      {2, false, -1, false, IDCANCEL, 2},
  };
  for (const Case& c : cases) {
    // LB_GETCURSEL gives -1 for no selection, so -2 shows that the driver never got to the dialog.
    int shownSelection = -2;
    std::string refusal;
    std::vector<std::string> shown;
    // chooseCdDrive is called directly and blocks until its dialog closes, so the driver has to be
    // running before the call.
    std::thread driver([&] {
      HWND dialog = waitFor([](HWND w) { return captioned(w, "CDROM 드라이브 선택"); });
      if (!dialog) return;
      shown = listTexts(dialog, IDC_CDROM_LIST);
      shownSelection = static_cast<int>(SendDlgItemMessageW(dialog, IDC_CDROM_LIST, LB_GETCURSEL, 0, 0));
      if (c.clear) {
        // An index of -1 clears the selection of the list box.
        SendDlgItemMessageW(dialog, IDC_CDROM_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // Posted, because the refusal is a modal box which this thread must answer next.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        refusal = answerBox(IDOK);
      }
      if (c.pick < 0) {
        press(dialog, IDCANCEL);
        return;
      }
      SendDlgItemMessageW(dialog, IDC_CDROM_LIST, LB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
      // A double click on an entry has to work like choosing it and pressing OK.
      if (c.doubleClick)
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CDROM_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CDROM_LIST)));
      else
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // The index goes both ways: it gives the entry selected at first and receives the choice.
    // Cancel leaves it alone, as the case with 2 shows.
    int index = c.start;
    const int result = sx::chooseCdDrive(main_, drives, &index);
    driver.join();
    EXPECT_EQ(shown, drives);
    // There are three drives, so the start value 9 lies past the end and the dialog opens without
    // a selection.
    EXPECT_EQ(shownSelection, c.start < 3 ? c.start : -1) << c.start;
    EXPECT_EQ(result, c.result) << c.start;
    EXPECT_EQ(index, c.index) << c.start;
    if (c.clear) {
      EXPECT_EQ(refusal, "드라이브를 선택하세요");
    }
  }
}

TEST_F(CdWindow, StoppedReadKeepsWhatItListed) {
  // Enough files that the walk is still going when "취소" is pressed.
  constexpr int kFolders = 30, kFilesEach = 60;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = disc_.file("d" + std::to_string(f));
    ASSERT_TRUE(sx::createFolder(folder));
    // The contents are no valid MP3 data; the test needs a large number of files and not their
    // tags.
    for (int i = 0; i < kFilesEach; ++i) ASSERT_TRUE(sxtest::writeAll(folder + "\\" + std::to_string(i) + ".mp3", "x"));
  }
  if (!mapDisc()) GTEST_SKIP() << "NOT TESTED: drive R: cannot be made a CD-ROM drive (Wine's mount manager)";

  std::string status, made;
  bool progressShown = false;
  run(CMD_READ_BACKUP_CD, [&] {
    insertDisc(IDOK);
    typeTitle("큰디스크", false);
    HWND progress = waitFor([](HWND w) { return captioned(w, "파일 목록 작성하고 있습니다"); });
    progressShown = progress != nullptr;
    if (progress) {
      // The dialog may show before the walk's first status: wait for it (bounded), then stop.
      for (int tries = 0; tries < 200 && itemText(progress, IDC_CD_LIST_STATUS).rfind("R:\\", 0) != 0; ++tries) Sleep(10);
      status = itemText(progress, IDC_CD_LIST_STATUS);
      PostMessageW(progress, WM_COMMAND, IDC_STOP_BUTTON, 0);
    }
    // A stopped read ends with the same success message as a complete one, and the partial
    // catalogue is kept.
    made = answerBox(IDOK);
    insertDisc(IDCANCEL);
  });
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(status.rfind("R:\\", 0), 0u) << status;  // "%s (%d)" of the folder being walked
  EXPECT_EQ(made, "목록파일이 잘 만들어졌습니다");
  const std::string list = sxtest::readAll(home_.file("큰디스크.cdl"));
  const size_t lines = static_cast<size_t>(std::count(list.begin(), list.end(), '\n'));
  EXPECT_GT(lines, 0u);
  // A complete walk would list 30 * 60 = 1800 files, so fewer lines than that prove that the stop
  // took effect.
  EXPECT_LT(lines, static_cast<size_t>(kFolders * kFilesEach)) << "the walk was not stopped";
  // clearDisc does not know these folders, so they are removed here, files first.
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = disc_.file("d" + std::to_string(f));
    for (int i = 0; i < kFilesEach; ++i) sx::removeFile(folder + "\\" + std::to_string(i) + ".mp3");
    sx::removeFolder(folder);
  }
}

TEST_F(CdWindow, WithoutRemovableDrivesOnlyTheMessage) {
  if (!sx::backupDrives().empty()) GTEST_SKIP() << "NOT TESTED: the prefix has removable or CD-ROM drives";
  std::string message;
  bool titleAsked = false;
  run(CMD_READ_BACKUP_CD, [&] {
    message = answerBox(IDOK);
    // A short wait of 500 ms, since the dialog is expected not to appear and the full ten seconds
    // would be lost on each good run.
    titleAsked = waitFor(isInput, 500) != nullptr;
  });
  EXPECT_EQ(message, "CDROM 드라이브(또는 메모리카드 리더)가 하나도 없습니다");
  EXPECT_FALSE(titleAsked);
}

}  // namespace
