/*
 * Tests the Windows shell helpers against the real system: command lines, programs registered in
 * the registry, network shares, the clipboard, the message pump and the file dialogs. Tests that
 * need a screen skip themselves when no display is set. A modal box or dialog blocks the thread
 * that opens it, so a second thread looks for the window and presses a button, and is joined
 * before its results are read. The registry tests start a small echo program that writes the
 * argument it received to a file, which is then compared.
 */
#include "core/shell_win.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/command_line.h"
#include "core/fsys.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "core/wintext_win.h"
#include "tests/support/temp_folder.h"

namespace {

// Windows, message boxes and the clipboard need the X display under Wine.
bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}
// This has to be a macro and not a function: GTEST_SKIP returns from the function it stands in,
// which must be the test or SetUp itself.
#define REQUIRE_DISPLAY()                                                                        \
  if (!haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows and the clipboard; " \
                                      "run this binary under xvfb-run -a"

// The backslash is kept at the end. Without any backslash, rfind gives npos and npos + 1 wraps to
// 0, so the result is empty.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('\\') + 1); }

// Polls for a file that its writer makes appear whole.
std::string waitForFile(const std::string& path) {
  // 200 rounds of 50 ms allow about 10 seconds for the other program to start and write.
  for (int i = 0; i < 200; ++i) {
    if (sx::pathKindOf(path) == sx::PathKind::File) return sxtest::readAll(path);
    Sleep(50);
  }
  return "(no output file)";
}

// Each argument strains one quoting rule. The empty one vanishes unless written as "". A backslash
// before the closing quote must be doubled, or it would escape that quote. In the fifth, two
// backslashes stand before a quote, so 2 * 2 + 1 = 5 backslashes are needed in front of it.
const std::vector<std::string> kHardArguments = {
    "plain", "", "곡 이름 \"따옴표\" 똠.mp3", "C:\\폴더 이름\\", "a\\\\\"b", "http://host/a b?x=1&y=\"2\"",
};

TEST(CommandLineOnWindows, SystemParserReadsOurQuotingBack) {
  std::string line = sx::buildCommandLine("C:\\Program Files\\앱\\app.exe", kHardArguments);
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(sx::toWide(line).c_str(), &count);
  ASSERT_NE(argv, nullptr);
  std::vector<std::string> got;
  // The strings lie in the single block that CommandLineToArgvW allocated, so they are copied out
  // before LocalFree releases it.
  for (int i = 0; i < count; ++i) got.push_back(sx::fromWide(argv[i]));
  LocalFree(argv);
  std::vector<std::string> expected = {"C:\\Program Files\\앱\\app.exe"};
  expected.insert(expected.end(), kHardArguments.begin(), kHardArguments.end());
  EXPECT_EQ(got, expected) << line;
}

// A program class of our own under HKEY_CURRENT_USER\Software\Classes, removed afterwards.
class RegisteredProgram : public ::testing::Test {
 protected:
  // The process id goes into both the class name and the output file, so that two test runs at
  // once do not disturb each other. An output file left by an earlier process with the same id is
  // removed first.
  void SetUp() override {
    className_ = "SonarixTest" + std::to_string(sx::processId());
    echo_ = folderOf(sx::executablePath()) + "arg_echo.exe";
    ASSERT_EQ(sx::pathKindOf(echo_), sx::PathKind::File) << "build the arg_echo tool beside the tests: " << echo_;
    output_ = sx::systemTempFolder() + "sx_arg_echo_" + std::to_string(sx::processId()) + ".txt";
    sx::removeFile(output_);
  }
  // This also runs when a test fails halfway, so the class does not stay in the user's registry.
  // Where nothing was registered the delete simply fails, and its result is not looked at.
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, sx::toWide("Software\\Classes\\" + className_).c_str());
    sx::removeFile(output_);
  }
  // Stores the command as the key's unnamed default value, which is where the shell looks for it.
  // RegSetKeyValueW creates the missing keys on the way, and the size it takes is in bytes with
  // the NUL included. The ASSERT leaves this helper only; the calling test goes on.
  void registerCommand(const std::string& command) {
    std::wstring key = sx::toWide("Software\\Classes\\" + className_ + "\\shell\\open\\command");
    std::wstring value = sx::toWide(command);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  std::string received(const std::string& argument) {
    // The old output has to go before the launch, or waitForFile would at once return the previous
    // argument.
    sx::removeFile(output_);
    if (!sx::openWithRegisteredProgram(nullptr, className_, "shell\\open\\command", argument, "테스트"))
      return "(not started)";
    return waitForFile(output_);
  }

  std::string className_, echo_, output_;
};

TEST_F(RegisteredProgram, ProgramReceivesExactlyTheArgument) {
  // With "%1" inside the template's quotes, bare, and absent (appended).
  const std::string templates[] = {
      "\"" + echo_ + "\" \"" + output_ + "\" \"%1\"",
      "\"" + echo_ + "\" \"" + output_ + "\" %1",
      "\"" + echo_ + "\" \"" + output_ + "\"",
  };
  for (const std::string& command : templates) {
    // Registering again overwrites the previous template, so the arguments below run against one
    // template at a time.
    registerCommand(command);
    for (const std::string& argument : kHardArguments)
      EXPECT_EQ(received(argument), argument + "\n") << command << " with [" << argument << "]";
  }
}

TEST_F(RegisteredProgram, MissingCommandOrProgramFails) {
  // SetUp registers nothing, so at this point the class has no command at all.
  EXPECT_FALSE(sx::openWithRegisteredProgram(nullptr, className_, "shell\\open\\command", "x", "테스트"));
  registerCommand("\"" + folderOf(echo_) + "no_such_program.exe\" \"" + output_ + "\" %1");
  EXPECT_FALSE(sx::openWithRegisteredProgram(nullptr, className_, "shell\\open\\command", "x", "테스트"));
  registerCommand("\"%1\"");  // would run the argument itself
  // The argument is the echo program's own path, a file that could really be started. The refusal
  // must therefore come from the template and not from a missing file.
  EXPECT_FALSE(sx::openWithRegisteredProgram(nullptr, className_, "shell\\open\\command", echo_, "테스트"));
  registerCommand("\"" + echo_ + "\" \"" + output_ + "\" %1");
  // A valid command is registered by now, but under another verb; it must not be used in place of
  // the one asked for.
  EXPECT_FALSE(sx::openWithRegisteredProgram(nullptr, className_, "shell\\other\\command", "x", "테스트"));
  EXPECT_EQ(sx::pathKindOf(output_), sx::PathKind::Absent);
}

// Reads the text of the message box captioned caption, then closes it; empty if none came.
std::string closeMessageBox(const wchar_t* caption) {
  // Class "#32770" is the system's dialog class, which message boxes use. Asking for it together
  // with the caption keeps the owner window, which bears the same title, from being found instead.
  for (int i = 0; i < 200; ++i) {
    HWND box = FindWindowW(L"#32770", caption);
    if (box) {
      wchar_t text[512] = L"";
      // The text is read before the button is pressed, since the box and its controls disappear
      // afterwards.
      GetDlgItemTextW(box, 0xFFFF, text, 512);  // the message box's static text
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return sx::fromWide(text);
    }
    Sleep(50);
  }
  return {};
}

TEST_F(RegisteredProgram, MissingCommandTellsTheOwnerWhatToInstall) {
  REQUIRE_DISPLAY();
  HWND owner = CreateWindowExW(0, L"STATIC", L"SxOwnerForTest", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_WINDOW(owner);
  std::string shown;
  // The box appears inside the call below and holds this thread until it is closed, so the closer
  // must already be running. Its caption is the owner's title, which is what the closer searches
  // for.
  std::thread closer([&] { shown = closeMessageBox(L"SxOwnerForTest"); });
  // The name is outside text: a "%s" in it must come out as written.
  EXPECT_FALSE(sx::openWithRegisteredProgram(owner, className_, "shell\\open\\command", "x", "뮤직 %s 100%"));
  // The join also makes it correct to read the text that the other thread stored.
  closer.join();
  DestroyWindow(owner);
  EXPECT_EQ(shown, "뮤직 %s 100% 프로그램이 설치되어 있어야 합니다");
}

TEST(Share, LocalPathsConnectNothing) {
  // Only paths without a share root: no connection is ever attempted from the tests.
  EXPECT_FALSE(sx::connectShare(nullptr, "C:\\music\\a.mp3"));
  // A server name without a share is no share root, and the "\\?\" prefix of a local path only
  // looks like the start of one.
  EXPECT_FALSE(sx::connectShare(nullptr, "\\\\server"));
  EXPECT_FALSE(sx::connectShare(nullptr, "\\\\?\\C:\\music"));
}

TEST(Clipboard, KoreanTextRoundTrip) {
  REQUIRE_DISPLAY();
  // The clipboard belongs to the whole desktop session, so its text is kept here and put back in
  // the last step.
  std::string saved = sx::takeClipboardText();
  const std::string text = "한글 똠방각하 \"MP3\" 목록\r\n둘째 줄";
  ASSERT_TRUE(sx::putClipboardText(nullptr, text)) << "the clipboard could not be opened";
  EXPECT_EQ(sx::takeClipboardText(), text);

  // Stored as Unicode converted with code page 949, whatever the system's code page.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle stays the clipboard's property and is not freed. Its text is copied into a string
  // before CloseClipboard, after which the handle may no longer be used.
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  std::wstring unicode = block ? static_cast<const wchar_t*>(GlobalLock(block)) : L"";
  if (block) GlobalUnlock(block);
  CloseClipboard();
  EXPECT_EQ(unicode, L"한글 똠방각하 \"MP3\" 목록\r\n둘째 줄");

  EXPECT_TRUE(sx::restoreClipboardText("이전 내용"));
  EXPECT_EQ(sx::takeClipboardText(), "이전 내용");
  // Restoring empty text must leave no text behind, rather than keep what was there before.
  EXPECT_TRUE(sx::restoreClipboardText(""));
  EXPECT_EQ(sx::takeClipboardText(), "");
  sx::restoreClipboardText(saved);
}

// A dialog with the stop button and one other button.
class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp leaves out the test body, but TearDown still runs; that is why the dialog
    // handle is tested there before it is destroyed.
    REQUIRE_DISPLAY();
    dialog_ = CreateWindowExW(0, L"#32770", L"SxPumpTest", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_WINDOW(dialog_);
    // For a child window the menu parameter carries the control id. This id is what arrives in
    // WM_COMMAND when the button is pressed.
    stop_ = CreateWindowExW(0, L"BUTTON", L"중지", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, dialog_,
                            reinterpret_cast<HMENU>(sx::kStopCommand), nullptr, nullptr);
    other_ = CreateWindowExW(0, L"BUTTON", L"다른", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 10, 80, 24, dialog_,
                             reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_WINDOW(stop_);
    ShowWindow(dialog_, SW_SHOWNOACTIVATE);
    // Creating and showing windows leaves messages in the queue. They are removed here because the
    // tests count one pumpOneMessage call for each message they post.
    drain();
  }
  void TearDown() override {
    // Destroying the dialog destroys both buttons with it.
    if (dialog_) DestroyWindow(dialog_);
    drain();
  }
  void drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  HWND dialog_ = nullptr, stop_ = nullptr, other_ = nullptr;
};

TEST_F(PumpTest, StopCommandEndsTheWork) {
  // 1 means that the work may go on, 0 that it should stop. With an empty queue the call must
  // return at once and not wait for a message.
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);  // nothing pending

  PostMessageW(dialog_, WM_COMMAND, 1, 0);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);
  PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(sx::kStopCommand, BN_CLICKED), reinterpret_cast<LPARAM>(stop_));
  // Queued behind the stop command to show that a call handles a single message: the stop is
  // reported first, and this one is left for the next call.
  PostMessageW(dialog_, WM_USER, 0, 0);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 0);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);  // one message per call
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);

  // A stop command for another window is not ours.
  HWND stranger = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  PostMessageW(stranger, WM_COMMAND, sx::kStopCommand, 0);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);
  DestroyWindow(stranger);
}

TEST_F(PumpTest, ClickOnTheStopButtonEndsTheWork) {
  // A button takes mouse positions relative to its own corner, so (5, 5) lies inside either
  // button.
  const LPARAM inside = MAKELPARAM(5, 5);
  PostMessageW(other_, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  PostMessageW(other_, WM_LBUTTONUP, 0, inside);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);

  PostMessageW(stop_, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  PostMessageW(stop_, WM_LBUTTONUP, 0, inside);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);
  // The button sends its WM_COMMAND straight to the parent while the release is being dispatched;
  // it does not pass through the queue. The stop must therefore be noticed during dispatch and
  // reported by this same call.
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 0);

  // Released outside the button: no click.
  PostMessageW(stop_, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  PostMessageW(stop_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 500));
  PostMessageW(stop_, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
  // Press, move and release make three messages. A sum of 3 means that none of the three calls
  // asked to stop.
  int results = 0;
  for (int i = 0; i < 3; ++i) results += sx::pumpOneMessage(dialog_);
  EXPECT_EQ(results, 3);
}

TEST_F(PumpTest, EnterOnTheStopButtonEndsTheWork) {
  PostMessageW(other_, WM_KEYDOWN, VK_RETURN, 0);  // Enter on another push button is that button's
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);
  PostMessageW(stop_, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 0);
  PostMessageW(dialog_, WM_KEYDOWN, VK_RETURN, 0);  // no default button yet
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 1);
  // Sent and not posted, so that the default button is set before the Enter key below is handled.
  // Enter on the dialog itself then counts as pressing the stop button.
  SendMessageW(dialog_, DM_SETDEFID, sx::kStopCommand, 0);
  PostMessageW(dialog_, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 0);
}

TEST_F(PumpTest, QuitStopsTheWorkAndStaysForTheMainLoop) {
  PostQuitMessage(7);
  // The quit message must end the work without being used up. It is looked for again below, with
  // its exit code 7 intact, since the main loop still needs it to end the program.
  EXPECT_EQ(sx::pumpOneMessage(dialog_), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

// Finds the file dialog by its title and presses a button of it; false if it never came.
bool pressInDialog(const std::wstring& title, int button, std::atomic<bool>& found) {
  // Searches by title alone for up to about 10 seconds. The flag is set as soon as the window is
  // seen and is atomic because the test thread reads it; the callers use it in place of the return
  // value.
  for (int i = 0; i < 200; ++i) {
    HWND dialog = FindWindowW(nullptr, title.c_str());
    if (dialog) {
      found = true;
      Sleep(200);  // let it finish its start-up
      PostMessageW(dialog, WM_COMMAND, button, 0);
      return true;
    }
    Sleep(50);
  }
  return false;
}

TEST(FileDialog, SaveReturnsTheChosenPath) {
  REQUIRE_DISPLAY();
  std::atomic<bool> found{false};
  // The dialog is modal and keeps this thread inside askSaveFile, so the button has to be pressed
  // from another one.
  std::thread presser([&] { pressInDialog(L"테스트 저장", IDOK, found); });
  char out[260] = "";
  bool chosen = sx::askSaveFile(nullptr, "테스트 저장", "MP3 파일|*.mp3|모든 파일|*.*", "새 목록 똠.mp3", out, sizeof out);
  presser.join();
  ASSERT_TRUE(found) << "the save dialog did not appear";
  ASSERT_TRUE(chosen);
  std::string path = out;
  // Only the name is compared, because the folder is whichever one the dialog opened in.
  EXPECT_EQ(path.substr(path.rfind('\\') + 1), "새 목록 똠.mp3");
}

TEST(FileDialog, OpenHasItsDefaultTitleAndCancels) {
  REQUIRE_DISPLAY();
  std::atomic<bool> found{false};
  std::thread presser([&] { pressInDialog(sx::toWide("불러올 파일명을 입력하세요"), IDCANCEL, found); });
  char out[260] = "unchanged";
  // With no title given, the default one must appear, and the other thread finds the dialog by
  // exactly that text. Cancelling must leave the caller's buffer as it was.
  EXPECT_FALSE(sx::askOpenFile(nullptr, nullptr, "", "", out, sizeof out));
  presser.join();
  EXPECT_TRUE(found) << "no dialog with the default title";
  EXPECT_STREQ(out, "unchanged");
}

TEST(FileDialog, PathThatDoesNotFitIsRefused) {
  REQUIRE_DISPLAY();
  std::atomic<bool> found{false};
  std::thread presser([&] { pressInDialog(sx::toWide("저장할 파일명을 입력하세요"), IDOK, found); });
  // Eight bytes hold seven characters and the NUL, while the suggested name alone has 20, so the
  // chosen path cannot fit whatever the folder.
  char out[8] = "";
  EXPECT_FALSE(sx::askSaveFile(nullptr, nullptr, "MP3|*.mp3", "long enough name.mp3", out, sizeof out));
  presser.join();
  // This separates a refusal for lack of room from a dialog that never opened, as both return
  // false.
  EXPECT_TRUE(found);
}

}  // namespace
