// Locating and starting programs for real: the arg_echo tool stands in for the program, a tree
// beside the test binary for the disks (the temporary folders are never searched).
#include "cast/program_run_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cast/program_locate.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "core/wintext_win.h"
#include "tests/support/standin_win.h"
#include "tests/support/temp_folder.h"
#include "ui/res/main_ids.h"
#include "wingui/temporary_text_win.h"

namespace {

using sxtest::folderOf;

// Serves both as the file name to look for and as the key in the Config section.
constexpr char kName[] = "SXECHO.EXE";

std::string waitForFile(const std::string& path) {
  // Waits up to ten seconds (200 times 50 ms), because the started program runs on its own and
  // writes its file later.
  for (int i = 0; i < 200; ++i) {
    if (sx::pathKindOf(path) == sx::PathKind::File) return sxtest::readAll(path);
    Sleep(50);
  }
  return "(no output)";
}

// Answers the next message box captioned caption with button; its text, or empty when none came.
class BoxAnswer {
 public:
  BoxAnswer(const wchar_t* caption, int button, int waitMs = 10000)
      : thread_([this, caption, button, waitMs] {
          for (int waited = 0; waited < waitMs; waited += 50) {
            // The message box takes the owner window's title as its caption, so the title alone
            // would also match the owner. The dialog class #32770 tells the two apart.
            HWND box = FindWindowW(L"#32770", caption);
            if (box) {
              wchar_t text[1024] = L"";
              // 0xFFFF is the control that holds the message text. It is read before the button is
              // posted, since the box is gone afterwards.
              GetDlgItemTextW(box, 0xFFFF, text, 1024);
              text_ = sx::fromWide(text);
              // Posting does not wait for the box. The button's id in WM_COMMAND closes it just as
              // a click would.
              PostMessageW(box, WM_COMMAND, button, 0);
              return;
            }
            Sleep(50);
          }
        }) {}
  ~BoxAnswer() {
    // Destroying a thread that is still joinable ends the process, so a test that never called
    // text() must join here.
    if (thread_.joinable()) thread_.join();
  }
  std::string text() {
    // Blocks until a box was answered or the waiting time is over, and the join makes it valid to
    // read text_ from this thread. Call it once only: a second join throws.
    thread_.join();
    return text_;
  }

 private:
  // Must stay declared before thread_. Members are built in this order, and the thread starts
  // writing to the text as soon as it exists.
  std::string text_;
  std::thread thread_;
};

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    echo_ = folderOf(sx::executablePath()) + "arg_echo.exe";
    ASSERT_EQ(sx::pathKindOf(echo_), sx::PathKind::File) << "build the arg_echo tool beside the tests";
    // The process id keeps test runs that overlap out of each other's folder. An id can come round
    // again, so the folder is deleted first in case an earlier run left one.
    root_ = folderOf(sx::executablePath()) + "sx_run_" + std::to_string(sx::processId());
    sx::treeOperation(root_, {}, sx::TreeKind::Delete);
    ASSERT_TRUE(sx::createFolder(root_));
    output_ = root_ + "\\echo.txt";
  }
  void TearDown() override {
    // Destroying the owner takes its status line child with it.
    if (owner_) DestroyWindow(owner_);
    sx::treeOperation(root_, {}, sx::TreeKind::Delete);
  }
  // Puts a copy of the echo tool at the given place under the root and returns its full path.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  std::string put(const std::string& relative) {
    std::string path = root_ + "\\" + relative;
    EXPECT_TRUE(sx::makeFolders(path));
    EXPECT_TRUE(sx::copyFile(echo_, path));
    return path;
  }
  // A top-level window with the main window's status line.
  HWND owner() {
    // The title is what BoxAnswer waits for, so the two must stay the same. The window is never
    // made visible.
    owner_ = CreateWindowExW(0, L"STATIC", L"SxRunOwner", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu parameter carries the control id, by which GetDlgItem finds the
    // status line later.
    CreateWindowExW(0, L"STATIC", L"준비", WS_CHILD, 0, 0, 100, 20, owner_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUS_LINE)), nullptr, nullptr);
    SetDlgItemTextW(owner_, IDC_STATUS_LINE, sx::toWide("준비").c_str());
    return owner_;
  }
  // The drive search's progress in the status line, as the shell shows it.
  static std::function<void(std::string_view)> showIn(sx::TemporaryText& status) {
    // An empty text is the sign that the search is over and brings the old text back. status is
    // captured by reference, so it must outlive every call of the callback.
    return [&status](std::string_view text) { text.empty() ? status.restore() : status.show(text); };
  }
  std::string statusLine() {
    wchar_t text[256] = L"";
    GetDlgItemTextW(owner_, IDC_STATUS_LINE, text, 256);
    return sx::fromWide(text);
  }

  std::string echo_, root_, output_;
  HWND owner_ = nullptr;
};

TEST_F(ProgramRun, StoredPathIsTheFirstTokenAndTheArgumentsArriveIntact) {
  const std::string quotedPlace = put("deep\\SXECHO.EXE");
  const std::string blankPlace = put("my tools\\SXECHO.EXE");
  // Two forms of the setting: a quoted path whose own argument must be dropped, and a path with a
  // blank but no quotes.
  const std::string stored[] = {"\"" + quotedPlace + "\" /ignored", blankPlace};
  // The first argument tells the tool where to write, and the others come back one to a line.
  // Inner quotes, a backslash at the end and an empty argument are the ones that break when a
  // command line is put together carelessly. The empty one shows as the last bare line break.
  const std::vector<std::string> arguments = {output_, "곡 이름 \"따옴표\" 똠.mp3", "C:\\폴더 이름\\", ""};
  for (const std::string& value : stored) {
    SCOPED_TRACE(value);
    // Without this the second round could read the first round's output and pass without a start.
    sx::removeFile(output_);
    sx::Settings settings(root_ + "\\sonarix.ini");
    ASSERT_TRUE(settings.writeText("Config", kName, value));
    // The only search root does not exist, so a start can only come from the stored path.
    ASSERT_TRUE(sx::runProgram(nullptr, kName, false, arguments, {&settings, {root_ + "\\none"}, {}, {}}));
    EXPECT_EQ(waitForFile(output_), "곡 이름 \"따옴표\" 똠.mp3\nC:\\폴더 이름\\\n\n");
  }
}

TEST_F(ProgramRun, AProgramFoundBySearchingStartsOnlyWhenTheUserSaysSo) {
  REQUIRE_DISPLAY();
  put("받은파일\\SXECHO.EXE");  // an own folder: never a candidate
  const std::string found = put("tools\\deep\\SXECHO.EXE");
  sx::Settings settings(root_ + "\\sonarix.ini");
  sx::ProgramSearch search{&settings, {root_}, {root_ + "\\받은파일"}, {}};
  HWND window = owner();
  sx::TemporaryText status(GetDlgItem(window, IDC_STATUS_LINE));
  search.progress = showIn(status);

  {
    // The answering thread has to be running before runProgram, which does not return while its
    // question is open.
    BoxAnswer answer(L"SxRunOwner", IDNO);
    EXPECT_FALSE(sx::runProgram(window, kName, true, {output_}, search));
    const std::string question = answer.text();
    EXPECT_NE(question.find(found), std::string::npos) << question;
    EXPECT_NE(question.find("실행할까요?"), std::string::npos) << question;
  }
  EXPECT_FALSE(settings.value("Config", kName).has_value()) << "a refused program is not remembered";
  EXPECT_EQ(statusLine(), "준비");
  // Gives a program started by mistake the time to write its file, so that the check for absence
  // means something.
  Sleep(300);
  EXPECT_EQ(sx::pathKindOf(output_), sx::PathKind::Absent);

  {
    BoxAnswer answer(L"SxRunOwner", IDYES);
    EXPECT_TRUE(sx::runProgram(window, kName, true, {output_, "x"}, search));
    EXPECT_FALSE(answer.text().empty());
  }
  EXPECT_EQ(waitForFile(output_), "x\n");
  // Consent also stores the path, so the next start needs no search.
  EXPECT_EQ(settings.value("Config", kName).value_or(""), found);
  EXPECT_EQ(statusLine(), "준비");
}

TEST_F(ProgramRun, NothingFoundIsReportedOnlyWhenAsked) {
  REQUIRE_DISPLAY();
  sx::Settings settings(root_ + "\\sonarix.ini");
  sx::ProgramSearch search{&settings, {root_}, {}, {}};
  HWND window = owner();
  sx::TemporaryText status(GetDlgItem(window, IDC_STATUS_LINE));
  search.progress = showIn(status);
  {
    BoxAnswer answer(L"SxRunOwner", IDOK);
    EXPECT_FALSE(sx::runProgram(window, "SXNOSUCH.EXE", true, {}, search));
    EXPECT_EQ(answer.text(), "'SXNOSUCH.EXE'은 모든 하드디스크 어디에도 없습니다");
  }
  {
    // No box is expected, so the full wait always passes when the test succeeds. One second keeps
    // that short.
    BoxAnswer answer(L"SxRunOwner", IDOK, 1000);
    EXPECT_FALSE(sx::runProgram(window, "SXNOSUCH.EXE", false, {}, search));
    EXPECT_EQ(answer.text(), "");
  }
  EXPECT_EQ(statusLine(), "준비");
}

TEST_F(ProgramRun, LocateWinampFromTheSettingTheUninstallEntryOrTheUsualPlace) {
  sx::Settings settings(root_ + "\\sonarix.ini");
  const std::string player = put("Winamp\\WINAMP.EXE");
  ASSERT_TRUE(settings.writeText("Config", "WINAMP.EXE", player));
  EXPECT_EQ(sx::locateWinamp(settings), player);

  ASSERT_TRUE(settings.eraseKey("Config", "WINAMP.EXE"));
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Winamp";
  HKEY existing = nullptr;
  // The key is the real one of the machine. If it exists the test stops here, because the steps
  // below would overwrite the entry and then delete it.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    GTEST_SKIP() << "NOT TESTED: this system has an uninstall entry of the player";
  }
  const std::string fallback = sx::locateWinamp(settings);
  EXPECT_TRUE(fallback.ends_with("\\Winamp\\WINAMP.EXE")) << fallback;
  EXPECT_FALSE(settings.value("Config", "WINAMP.EXE").has_value()) << "a missing file is not stored";

  // The uninstaller itself need not exist. Only its folder counts, and the player was put there at
  // the start.
  const std::wstring command = sx::toWide("\"" + root_ + "\\Winamp\\UninstWA.exe\" /S");
  if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"UninstallString", REG_SZ, command.c_str(),
                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
    GTEST_SKIP() << "NOT TESTED: the uninstall entry cannot be written here";
  const std::string located = sx::locateWinamp(settings);
  // The entry is removed right after the call, before any result is checked.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  EXPECT_EQ(located, player);
  // This time the file exists, so the path found is written to the settings.
  EXPECT_EQ(settings.value("Config", "WINAMP.EXE").value_or(""), player);
}

TEST_F(ProgramRun, MiniBrowserAddressGoesIntoThePlayersSettings) {
  sx::Settings settings(root_ + "\\sonarix.ini");
  const std::string player = put("Winamp\\WINAMP.EXE");
  const std::string playerIni = root_ + "\\Winamp\\WINAMP.INI";
  ASSERT_TRUE(settings.writeText("Config", "WINAMP.EXE", player));
  EXPECT_FALSE(sx::pointMiniBrowser(settings)) << "no address";
  EXPECT_EQ(sx::pathKindOf(playerIni), sx::PathKind::Absent);

  sx::File ini;
  // The existing entry is there to show that the player's other settings survive the change.
  ASSERT_TRUE(ini.open(playerIni, sx::File::Mode::Write) && ini.writeAll("[Winamp]\r\noutdir=C:\\음악\r\n") && ini.close());
  const std::string url = "http://127.0.0.1:8080/songtext.asp?Title=%%title%%";
  ASSERT_TRUE(settings.writeText("Config", "WALastShortUrl", url));
  ASSERT_TRUE(sx::pointMiniBrowser(settings));
  sx::Settings written(playerIni);
  EXPECT_EQ(written.value("Winamp", "outdir").value_or(""), "C:\\음악");
  const std::string address = written.value("Winamp", "last_shorturl").value_or("");
  // The address already has a "?", so the time is joined with "&Time=", which is 6 characters
  // long.
  ASSERT_EQ(address.substr(0, url.size() + 6), url + "&Time=") << address;
  uint64_t fileTime = 0;
  EXPECT_EQ(address.size(), url.size() + 6 + 14) << address;
  // The time is the moment of the call and cannot be compared with a fixed text. Its length of 14
  // digits and the fact that it parses are checked instead.
  EXPECT_TRUE(sx::parseTimeText(address.substr(url.size() + 6), fileTime)) << address;
}

}  // namespace
