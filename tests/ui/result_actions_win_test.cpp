// The result actions in the real main window: playing, adding and stopping in the stand-in
// player, the player buttons following it, and deleting files. Needs a display (xvfb-run -a).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cast/cast_settings.h"
#include "cast/mixer_win.h"
#include "cast/player_control.h"
#include "catalog/result_targets.h"
#include "core/command_ids.h"
#include "core/data_folders.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell_win.h"
#include "core/wintext_win.h"
#include "net/download_manager_win.h"
#include "tests/support/box_answers_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/standin_win.h"
#include "tests/support/temp_folder.h"
#include "ui/main_timers.h"
#include "ui/main_window_win.h"
#include "ui/res/actions_ids.h"
#include "ui/res/main_ids.h"
#include "ui/result_actions_win.h"
#include "wingui/listview_win.h"

namespace {

using Lines = std::vector<std::string>;

std::string textOf(HWND window) { return sxtest::windowText(window); }

using sxtest::pump;
using sxtest::pumpUntil;

// A main window of its own settings file.
class MainWindow {
 public:
  MainWindow() : folder_("actions"), settings_(folder_.file("sonarix.INI")), fixture_(settings_) {
    window_ = fixture_.open();
  }
  HWND window() const { return window_; }
  HWND list() const { return GetDlgItem(window_, IDC_RESULT_LIST); }
  const sxtest::TempFolder& folder() const { return folder_; }

  // A result row as the search inserts it.
  void addRow(const std::string& label, const std::string& folder, const std::string& name, int kind,
              const std::string& artist = "", const std::string& title = "") {
    HWND l = list();
    const int row = sx::insertRow(l, -1, label);
    sx::setCellText(l, row, sx::kColumnFolder, folder);
    sx::setCellText(l, row, sx::kColumnName, name);
    sx::setCellText(l, row, sx::kColumnArtist, artist);
    sx::setCellText(l, row, sx::kColumnTitle, title);
    sx::setCellText(l, row, sx::kColumnKind, std::to_string(kind));
  }
  void select(const std::vector<int>& rows) {
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int r : rows) ListView_SetItemState(list(), r, LVIS_SELECTED, LVIS_SELECTED);
  }

 private:
  sxtest::TempFolder folder_;
  sx::Settings settings_;
  sxtest::MainWindowFixture fixture_;
  HWND window_ = nullptr;
};

using sxtest::BoxAnswers;

// The program's temporary folder (%TMP%\SONARIX\) for this process alone: every main window that
// exits deletes it, and other test processes may share the system's temporary folder.
class PrivateTemp {
 public:
  PrivateTemp() {
    saved_ = sx::systemTempFolder();
    folder_ = saved_ + "sx_actions_" + std::to_string(sx::processId());
    sx::createFolder(folder_);
    setTemp(folder_);
  }
  ~PrivateTemp() {
    setTemp(saved_);
    sx::removeFile(folder_ + "\\SONARIX\\SONARIX.M3U");
    sx::removeFolder(folder_ + "\\SONARIX");
    sx::removeFolder(folder_);
  }

 private:
  static void setTemp(const std::string& folder) {
    SetEnvironmentVariableW(L"TMP", sx::toWide(folder).c_str());
    SetEnvironmentVariableW(L"TEMP", sx::toWide(folder).c_str());
  }
  std::string saved_, folder_;
};

// Index of the first line at or after from that equals line, or -1.
long lineAt(const Lines& lines, const std::string& line, long from = 0) {
  for (long i = from; i < static_cast<long>(lines.size()); ++i)
    if (lines[static_cast<size_t>(i)] == line) return i;
  return -1;
}

TEST(ResultActions, PlayAddStopFollowTheStandInPlayer) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  PrivateTemp temp;
  ASSERT_NE(sx::temporaryFolder().find("sx_actions_"), std::string::npos);
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  HWND w = main.window();
  // No player yet: the buttons wait for it.
  EXPECT_EQ(textOf(GetDlgItem(w, IDC_STATUS_LINE)), "WinAmp를 실행하세요");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_PLAY)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_START_PLAYER)));
  // Without a player, play (also Enter and a double click) and add say that it must be started,
  // and write no play list.
  main.addRow("[HDD] 음악", "C:\\음악\\", "하나.mp3", 9, "가수", "첫곡");
  main.select({0});
  sx::removeFile(sx::temporaryFolder() + "SONARIX.M3U");
  {
    BoxAnswers answers(w, {IDOK, IDOK});
    PostMessageW(w, WM_COMMAND, CMD_PLAY, 0);
    PostMessageW(w, WM_COMMAND, CMD_ADD_TO_PLAYLIST, 0);
    pumpUntil([&] { return answers.finished(); }, 12000);
    answers.join();
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"윈엠프(WinAmp)를 먼저 실행시키세요",
                                                       "윈엠프(WinAmp)를 먼저 실행시키세요"}));
  }
  EXPECT_EQ(sx::pathKindOf(sx::temporaryFolder() + "SONARIX.M3U"), sx::PathKind::Absent);

  // The player starts after the program; timer 1 finds it.
  sxtest::StandIn player;
  ASSERT_TRUE(player.start({"--list", "2", "--playing", "--fade-ms", "300"}));
  SendMessageW(w, WM_TIMER, 1, 0);
  EXPECT_EQ(textOf(GetDlgItem(w, IDC_STATUS_LINE)), "WinAmp를 찾았습니다");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_PLAY)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_ADD_TO_PLAYLIST)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_STOP_PLAYER)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_START_PLAYER)));
  // Timer 2 shows the song (the player's title) in the status line.
  SendMessageW(w, WM_TIMER, 2, 0);
  EXPECT_EQ(textOf(GetDlgItem(w, IDC_STATUS_LINE)), textOf(player.window()));
  // Another message (the end of a list build) is not overwritten by the next tick.
  SetDlgItemTextW(w, IDC_STATUS_LINE, sx::toWide("목록 작성을 마쳤습니다 (파일 2개)").c_str());
  SendMessageW(w, WM_TIMER, 2, 0);
  EXPECT_EQ(textOf(GetDlgItem(w, IDC_STATUS_LINE)), "목록 작성을 마쳤습니다 (파일 2개)");

  // Four rows, three selected: two on the disk and one text file is not a song.
  main.addRow("[HDD] 음악", "C:\\음악\\", "둘.mp3", 9, "", "둘째");
  main.addRow("[HDD] 음악", "C:\\음악\\", "가사.txt", 9);
  main.addRow("[서버] ", "\\\\서버\\공유\\", "셋.MP3", 12);
  main.addRow("[백업CD] 모음", "E:\\앨범\\", "넷.mp3", -1);
  main.addRow("[HDD] 음악", "C:\\음악\\", "다섯.mp3", 9);
  const std::string m3u = sx::temporaryFolder() + "SONARIX.M3U";
  // A text file first (the first selected row is the topmost): it is opened with its program
  // (here it does not exist) and nothing plays.
  main.select({2, 3});
  SendMessageW(w, WM_COMMAND, CMD_PLAY, 0);
  pump(200);
  // A disc row first: the question for its drive; Cancel ends the command.
  main.select({4, 5});
  {
    BoxAnswers answers(w, {IDCANCEL});
    PostMessageW(w, WM_COMMAND, CMD_PLAY, 0);
    pump(300);
    answers.join();
    EXPECT_EQ(answers.texts, std::vector<std::string>{"E:에 CD나 메모리카드를 넣으세요"});
  }
  pump(100);
  EXPECT_EQ(player.lines(), Lines{}) << "nothing reached the player";
  EXPECT_EQ(sx::pathKindOf(m3u), sx::PathKind::Absent);

  main.select({0, 1, 3});
  PostMessageW(w, WM_COMMAND, CMD_PLAY, 0);
  ASSERT_TRUE(pumpUntil([&] { return lineAt(player.lines(), "command 40045") >= 0; }, 6000)) << [&] {
    std::string all;
    for (const auto& l : player.lines()) all += l + "\n";
    return all;
  }();
  const Lines lines = player.lines();
  // The fade-out wait, the length read before adding, the play list added, the old length
  // selected, play.
  const long asked = lineAt(lines, "user 104 0 = 1");
  const long fade = lineAt(lines, "command 40147", asked);
  const long done = lineAt(lines, "fade-out done", fade);
  const long stopped = lineAt(lines, "user 104 0 = 0", done);
  const long length = lineAt(lines, "user 124 0 = 2", stopped);
  const long added = lineAt(lines, "copydata 100 " + std::to_string(m3u.size() + 1) + " " + m3u, length);
  // The player appends the play list's three songs; the text file is not one of them.
  const long first = lineAt(lines, "entry C:\\음악\\하나.mp3", added);
  const long second = lineAt(lines, "entry C:\\음악\\둘.mp3", first);
  const long third = lineAt(lines, "entry \\\\서버\\공유\\셋.MP3", second);
  const long position = lineAt(lines, "user 121 2 = 0", third);
  const long played = lineAt(lines, "command 40045", position);
  EXPECT_GE(asked, 0);
  EXPECT_GT(fade, asked);
  EXPECT_GT(done, fade);
  EXPECT_GT(stopped, done);
  EXPECT_GT(length, stopped);
  EXPECT_GT(added, length);
  EXPECT_EQ(first, added + 1);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, second + 1);
  EXPECT_GT(position, third);
  EXPECT_GT(played, position);
  EXPECT_EQ(lineAt(lines, "copydata 100 " + std::to_string(m3u.size() + 1) + " " + m3u, added + 1), -1);
  EXPECT_EQ(sxtest::readAll(m3u), "C:\\음악\\하나.mp3\r\nC:\\음악\\둘.mp3\r\n\\\\서버\\공유\\셋.MP3\r\n");

  // Add: the play list is appended, nothing else happens.
  const size_t before = player.lines().size();
  main.select({1});
  SendMessageW(w, WM_COMMAND, CMD_ADD_TO_PLAYLIST, 0);
  pump(200);
  const Lines all = player.lines();
  const Lines afterAdd(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
  EXPECT_EQ(afterAdd, (Lines{"copydata 100 " + std::to_string(m3u.size() + 1) + " " + m3u, "entry C:\\음악\\둘.mp3"}));
  EXPECT_EQ(sxtest::readAll(m3u), "C:\\음악\\둘.mp3\r\n");

  // Stop: the fade-out command.
  SendMessageW(w, WM_COMMAND, CMD_STOP_PLAYER, 0);
  EXPECT_TRUE(pumpUntil([&] {
    const Lines l = player.lines();
    return std::count(l.begin(), l.end(), "command 40147") == 2;
  }, 2000));
  EXPECT_TRUE(pumpUntil([&] { return lineAt(player.lines(), "fade-out done", done + 1) >= 0; }, 3000));

  // The player goes away: timer 2 notices, the buttons go back.
  player.close();
  SendMessageW(w, WM_TIMER, 2, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_PLAY)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_STOP_PLAYER)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_START_PLAYER)));
  sx::removeFile(m3u);
}

// A player idle for more than five seconds, brought to the front, still takes play and add (the
// window system took it for hung); a player that does not answer is reported.
TEST(ResultActions, AnIdlePlayerTakesPlayAndAddAndASilentOneIsReported) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  PrivateTemp temp;
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  HWND w = main.window();
  const int savedFadeOut = sx::castSettings().noUseFadeout;
  sx::castSettings().noUseFadeout = 1;
  main.addRow("[HDD] 음악", "C:\\음악\\", "하나.mp3", 9, "가수", "첫곡");
  main.select({0});
  const std::string m3u = sx::temporaryFolder() + "SONARIX.M3U";
  const std::string added = "copydata 100 " + std::to_string(m3u.size() + 1) + " " + m3u;
  {
    sxtest::StandIn player;
    ASSERT_TRUE(player.start({"--list", "1"}));
    SendMessageW(w, WM_TIMER, 1, 0);
    for (int command : {73, 75}) {
      SCOPED_TRACE(command);
      const size_t before = player.lines().size();
      Sleep(5600);
      PostMessageW(w, WM_COMMAND, static_cast<WPARAM>(command), 0);
      BoxAnswers answers(w, {IDOK});  // none is expected; one that comes must not stop the test
      const Lines expected = command == 73 ? Lines{"user 124 0 = 1", added, "entry C:\\음악\\하나.mp3", "user 121 1 = 0",
                                                   "command 40045"}
                                           : Lines{added, "entry C:\\음악\\하나.mp3"};
      Lines after;
      pumpUntil([&] {
        const Lines all = player.lines();
        after.assign(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
        return after.size() >= expected.size();
      }, 4000);
      answers.join();
      EXPECT_EQ(after, expected);
      EXPECT_EQ(answers.texts, std::vector<std::string>{});
    }
  }
  {
    sxtest::StandIn hung;
    ASSERT_TRUE(hung.start({"--list", "1", "--hung"}));
    SendMessageW(w, WM_TIMER, 1, 0);
    BoxAnswers answers(w, {IDOK, IDOK});
    PostMessageW(w, WM_COMMAND, CMD_PLAY, 0);
    PostMessageW(w, WM_COMMAND, CMD_ADD_TO_PLAYLIST, 0);
    pumpUntil([&] { return answers.finished(); }, 15000);
    answers.join();
    const std::string silent = "WinAmp가 응답하지 않습니다\nWinAmp가 멈추지 않았는지 확인하세요";
    EXPECT_EQ(answers.texts, (std::vector<std::string>{silent, silent}));
  }
  sx::castSettings().noUseFadeout = savedFadeOut;
  sx::removeFile(m3u);
}

// Downloads the user gave to the player: a complete file is added at once, one still coming is
// played once the housekeeping pass finds it complete.
TEST(ResultActions, FinishedDownloadsGoToThePlayerWhenAskedFor) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  HWND w = main.window();
  sx::DownloadManager* downloads = sx::downloadManager();
  ASSERT_NE(downloads, nullptr);
  const int savedFadeOut = sx::castSettings().noUseFadeout;
  sx::castSettings().noUseFadeout = 1;
  const std::string done = main.folder().file("받은곡.mp3"), coming = main.folder().file("오는곡.mp3");
  auto first = downloads->queue().add("h", "http://h/a/done.mp3", done, true, false);
  first->status = sx::kDownloadComplete;
  auto second = downloads->queue().add("h", "http://h/a/coming.mp3", coming, true, false);
  second->running = true;  // receiving on a thread of its own
  second->status = sx::kDownloadReceiving;
  {
    sxtest::StandIn player;
    ASSERT_TRUE(player.start({"--list", "1"}));
    downloads->handToPlayer({first, second}, false, false);
    const Lines added{"copydata 100 " + std::to_string(done.size() + 1) + " " + done};
    pumpUntil([&] { return player.lines().size() >= added.size(); }, 4000);
    EXPECT_EQ(player.lines(), added);

    downloads->handToPlayer({second}, true, false);
    SendMessageW(w, WM_TIMER, sx::kTimerHousekeeping, 0);
    pump(300);
    EXPECT_EQ(player.lines(), added);  // not before it is complete
    second->status = sx::kDownloadComplete;
    second->running = false;
    SendMessageW(w, WM_TIMER, sx::kTimerHousekeeping, 0);
    // The list holds its first entry and the added file: play starts at the third.
    const Lines played{"user 124 0 = 2", "copydata 100 " + std::to_string(coming.size() + 1) + " " + coming,
                       "user 121 2 = 0", "command 40045"};
    Lines after;
    pumpUntil([&] {
      const Lines all = player.lines();
      after.assign(all.begin() + static_cast<long>(std::min(added.size(), all.size())), all.end());
      return after.size() >= played.size();
    }, 4000);
    EXPECT_EQ(after, played);
  }
  first->cancelRequested = second->cancelRequested = true;
  SendMessageW(w, WM_TIMER, sx::kTimerHousekeeping, 0);
  EXPECT_TRUE(downloads->queue().empty());
  sx::castSettings().noUseFadeout = savedFadeOut;
}

// The fade-out wait window closes on its button, Escape or its close box while the player is
// still fading out, and the play command goes on.
TEST(ResultActions, FadeOutWaitIsDismissedAndPlayGoesOn) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  PrivateTemp temp;
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  HWND w = main.window();
  const int savedFadeOut = sx::castSettings().noUseFadeout;
  sx::castSettings().noUseFadeout = 0;
  main.addRow("[HDD] 음악", "C:\\음악\\", "하나.mp3", 9);
  main.select({0});
  sxtest::StandIn player;
  ASSERT_TRUE(player.start({"--list", "1", "--playing", "--fade-ms", "30000"}));
  SendMessageW(w, WM_TIMER, 1, 0);
  struct Way {
    const char* name;
    std::function<void(HWND)> dismiss;
  };
  const Way ways[] = {
      {"button", [](HWND box) { PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0); }},
      {"Escape", [](HWND box) { PostMessageW(GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0x00010001); }},
      {"close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const size_t before = player.lines().size();
    std::atomic<bool> seen{false};
    PostMessageW(w, WM_COMMAND, CMD_PLAY, 0);
    std::thread dismisser([&] {
      for (int i = 0; i < 400; ++i) {
        HWND box = FindWindowW(L"#32770", sx::toWide(sx::kFadeOutTitle).c_str());
        if (box && IsWindowVisible(box) && GetWindow(box, GW_OWNER) == w) {
          seen = true;
          Sleep(300);
          way.dismiss(box);
          return;
        }
        Sleep(25);
      }
    });
    Lines after;
    pumpUntil([&] {
      const Lines all = player.lines();
      after.assign(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
      return lineAt(after, "command 40045") >= 0;
    }, 10000);
    dismisser.join();
    EXPECT_TRUE(seen) << "the wait window came";
    EXPECT_GE(lineAt(after, "command 40147"), 0);
    EXPECT_GT(lineAt(after, "command 40045"), lineAt(after, "command 40147"));
    EXPECT_EQ(lineAt(after, "fade-out done"), -1) << "closed before the player stopped";
  }
  sx::castSettings().noUseFadeout = savedFadeOut;
  sx::removeFile(sx::temporaryFolder() + "SONARIX.M3U");
}

// Timer 6 runs the automatic broadcast volume while CastAutoVolAdj is 1: a quiet broadcast in
// the stand-in's plug-in window asks for the music line up once the quiet time has passed.
TEST(MainTimers, VolumeStepTimerRunsTheAutomaticVolumeWhenOn) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  sxtest::StandIn player;
  ASSERT_TRUE(player.start({"--source", "SHOUTcast Source", "--broadcasting", "--level", "-5"}));
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  SendMessageW(main.window(), WM_TIMER, 1, 0);
  const int saved = sx::castSettings().castAutoVolAdj;
  const long before = sx::autoVolumeRecord().changes;
  sx::castSettings().castAutoVolAdj = 0;
  pump(4600);
  EXPECT_EQ(sx::autoVolumeRecord().changes, before) << "off: the timer leaves the volume alone";
  sx::castSettings().castAutoVolAdj = 1;
  EXPECT_TRUE(pumpUntil([&] { return sx::autoVolumeRecord().changes > before; }, 9000));
  sx::castSettings().castAutoVolAdj = saved;
  const sx::VolumeChange last = sx::autoVolumeRecord().last;
  EXPECT_TRUE(last.up);
  EXPECT_EQ(last.line, sx::MixerLine::WaveOut);
}

// Starting the player searches the drives on a worker: the window keeps answering, a progress
// window names the drive, its button cancels without a word; the toolbar's player button is off
// while the player runs.
TEST(ResultActions, PlayerSearchRunsOnAWorkerAndCanBeCancelled) {
  REQUIRE_DISPLAY();
  ASSERT_EQ(FindWindowW(L"Winamp v1.x", nullptr), nullptr) << "another player window is open";
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  HWND w = main.window();
  HWND bar = GetDlgItem(w, IDC_TOOLBAR);
  EXPECT_NE(SendMessageW(bar, TB_ISBUTTONENABLED, 78, 0), 0);

  std::atomic<bool> answered{false}, cancelled{false};
  std::string line;
  std::thread user([&] {
    const std::wstring title = sx::toWide("'WINAMP.EXE' 찾기");
    for (int i = 0; i < 400; ++i) {
      HWND progress = FindWindowW(L"#32770", title.c_str());
      if (progress && IsWindowVisible(progress) && GetWindow(progress, GW_OWNER) == w) {
        Sleep(300);
        answered = SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 2000, nullptr) != 0;
        line = textOf(GetDlgItem(progress, 100));
        PostMessageW(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
        for (int k = 0; k < 200 && IsWindow(progress); ++k) Sleep(25);
        cancelled = !IsWindow(progress);
        return;
      }
      Sleep(25);
    }
  });
  PostMessageW(w, WM_COMMAND, CMD_START_PLAYER, 0);
  BoxAnswers boxes(w, {IDOK});  // none is expected; one that comes must not stop the test
  pumpUntil([&] { return cancelled.load(); }, 15000);
  user.join();
  boxes.join();
  EXPECT_TRUE(answered) << "the main window answers during the search";
  EXPECT_EQ(line.rfind("드라이브 ", 0), 0u) << line;
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << "a cancelled search says nothing";

  sxtest::StandIn player;
  ASSERT_TRUE(player.start({}));
  SendMessageW(w, WM_TIMER, 1, 0);
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, 78, 0), 0);
  player.close();
  SendMessageW(w, WM_TIMER, 2, 0);
  EXPECT_NE(SendMessageW(bar, TB_ISBUTTONENABLED, 78, 0), 0);
}

TEST(ResultActions, DeleteRemovesExactlyTheSelectedDiskFilesAndRows) {
  REQUIRE_DISPLAY();
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  const std::string folder = main.folder().file("");
  const char* names[] = {"f0.mp3", "f1.mp3", "f2.mp3", "f3.mp3", "f4.mp3", "f5.mp3"};
  for (const char* name : names) ASSERT_TRUE(sxtest::writeAll(folder + name, name));
  // Row 1 is a backup-CD row: passed over although its file exists.
  for (int i = 0; i < 6; ++i) main.addRow("[HDD] 시험", folder, names[i], i == 1 ? -1 : 4);
  main.select({0, 1, 3, 4});
  {
    BoxAnswers answers(main.window(), {IDOK, IDOK, IDNO});
    PostMessageW(main.window(), WM_COMMAND, CMD_DELETE_FILES, 0);
    pumpUntil([&] { return ListView_GetItemCount(main.list()) < 6; }, 6000);
    answers.join();
    ASSERT_EQ(answers.texts.size(), 3u);
    EXPECT_EQ(answers.texts[0], "선택한 4개의 파일을 지웁니다. 계속하시겠습니까?");
    EXPECT_EQ(answers.texts[2], "어렵게 모으셨을텐데 전 책임 안집니다. 삭제를 관두시겠습니까?");
  }
  HWND list = main.list();
  ASSERT_EQ(ListView_GetItemCount(list), 3);
  std::vector<std::string> left;
  for (int i = 0; i < 3; ++i) left.push_back(sx::cellText(list, i, sx::kColumnName));
  EXPECT_EQ(left, (std::vector<std::string>{"f1.mp3", "f2.mp3", "f5.mp3"}));
  for (int i = 0; i < 6; ++i) {
    const bool gone = i == 0 || i == 3 || i == 4;
    EXPECT_EQ(sx::pathKindOf(folder + names[i]) == sx::PathKind::Absent, gone) << names[i];
  }
  // f5 stands where f4, the last deleted row, was.
  EXPECT_EQ(sx::selectedRows(list), std::vector<int>{2});
  EXPECT_EQ(textOf(GetDlgItem(main.window(), IDC_FOUND_COUNT)), "3") << "the found count follows";

  // Answering "yes, stop" to the last question deletes nothing.
  main.select({0, 2});
  {
    BoxAnswers answers(main.window(), {IDOK, IDOK, IDYES});
    PostMessageW(main.window(), WM_COMMAND, CMD_DELETE_FILES, 0);
    pump(300);
    answers.join();
    pump(100);
    EXPECT_EQ(answers.texts.size(), 3u);
  }
  EXPECT_EQ(ListView_GetItemCount(list), 3);
  EXPECT_EQ(sx::pathKindOf(folder + "f5.mp3"), sx::PathKind::File);
}

TEST(ResultActions, TagViewClipboardAndDropList) {
  REQUIRE_DISPLAY();
  MainWindow main;
  ASSERT_NE(main.window(), nullptr);
  HWND w = main.window();
  main.addRow("[HDD] 음악", "C:\\음악\\", "하나.mp3", 9, "가수", "첫곡");
  main.addRow("[백업CD] 모음", "E:\\앨범\\", "둘.mp3", -1, "", "둘째");
  sx::setCellText(main.list(), 0, sx::kColumnComment, "첫줄\\n둘째줄");
  sx::setCellText(main.list(), 1, 18, "V2 설명");
  main.select({0});
  SendMessageW(w, WM_COMMAND, CMD_TAG_VIEW, 0);
  HWND view = FindWindowW(L"#32770", L"MP3 태그 보기");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(textOf(GetDlgItem(view, 121)), "[HDD] 음악");
  EXPECT_EQ(textOf(GetDlgItem(view, 122)), "C:\\음악\\");
  EXPECT_EQ(textOf(GetDlgItem(view, 123)), "하나.mp3");
  EXPECT_EQ(textOf(GetDlgItem(view, 101)), "첫곡");
  EXPECT_EQ(textOf(GetDlgItem(view, 102)), "가수");
  EXPECT_EQ(textOf(GetDlgItem(view, 106)), "첫줄\r\n둘째줄");
  EXPECT_EQ(textOf(GetDlgItem(view, 996)), "ViewMp3Tag");
  // The last field of the version-2 group lies whole inside the group's frame, clear of its
  // bottom line, and the close button below the frame.
  HWND group = FindWindowExW(view, nullptr, L"Button", L"ID3 V2");
  ASSERT_NE(group, nullptr);
  RECT frame{}, encoder{}, closeButton{};
  GetWindowRect(group, &frame);
  GetWindowRect(GetDlgItem(view, IDC_TAG_V2_ENCODER), &encoder);
  GetWindowRect(GetDlgItem(view, IDCANCEL), &closeButton);
  EXPECT_LE(encoder.bottom, frame.bottom - 3);
  EXPECT_GE(encoder.left, frame.left);
  EXPECT_LE(encoder.right, frame.right);
  EXPECT_GE(closeButton.top, frame.bottom);
  // A selection change while it is open refreshes it (CMD_TAG_VIEW_REFRESH is posted).
  main.select({1});
  pump(200);
  EXPECT_EQ(textOf(GetDlgItem(view, 123)), "둘.mp3");
  EXPECT_EQ(textOf(GetDlgItem(view, 113)), "V2 설명");
  EXPECT_EQ(textOf(GetDlgItem(view, 106)), "");
  // CMD_TAG_VIEW again brings the same window forward.
  SendMessageW(w, WM_COMMAND, CMD_TAG_VIEW, 0);
  EXPECT_EQ(FindWindowW(L"#32770", L"MP3 태그 보기"), view);
  SendMessageW(view, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(view));

  // The clipboard: the targets (the disc row without a question), then the first row's folder.
  const std::string saved = sx::takeClipboardText();
  main.select({0, 1});
  SendMessageW(w, WM_COMMAND, CMD_COPY_TARGETS, 0);
  EXPECT_EQ(sx::takeClipboardText(), "C:\\음악\\하나.mp3\r\nE:\\앨범\\둘.mp3\r\n");
  SendMessageW(w, WM_COMMAND, CMD_COPY_FOLDER, 0);
  EXPECT_EQ(sx::takeClipboardText(), "C:\\음악\\");
  sx::restoreClipboardText(saved);

  // The file list a drag hands over.
  HGLOBAL drop = sx::makeDropFiles({"C:\\음악\\하나.mp3", "E:\\앨범\\둘.mp3"});
  ASSERT_NE(drop, nullptr);
  HDROP files = static_cast<HDROP>(drop);
  ASSERT_EQ(DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0), 2u);
  wchar_t name[MAX_PATH];
  DragQueryFileW(files, 1, name, MAX_PATH);
  EXPECT_EQ(sx::fromWide(name), "E:\\앨범\\둘.mp3");
  GlobalFree(drop);
  EXPECT_EQ(sx::makeDropFiles({}), nullptr);
}

TEST(ResultActions, CopyKeepsTheLastFolderLevelsBelowTheChosenFolder) {
  const std::string root = sx::systemTempFolder() + "sx_actions_copy_" + std::to_string(sx::processId());
  sx::treeOperation(root, "", sx::TreeKind::Delete);
  const std::string source = root + "\\원본\\MP3\\";
  ASSERT_TRUE(sx::makeFolders(source + "가수\\a.mp3"));
  ASSERT_TRUE(sxtest::writeAll(source + "가수\\a.mp3", "a"));
  ASSERT_TRUE(sxtest::writeAll(source + "b.mp3", "b"));
  auto row = [](const std::string& folder, const std::string& name) {
    sx::ResultRow r;
    r[sx::kColumnLabel] = "[HDD] 시험";
    r[sx::kColumnFolder] = folder;
    r[sx::kColumnName] = name;
    r[sx::kColumnKind] = "3";
    return r;
  };
  const std::vector<sx::ResultRow> rows = {row(source + "가수\\", "a.mp3"), row(source, "b.mp3")};
  struct Case {
    int levels;
    std::vector<std::string> copies;
  };
  const Case cases[] = {
      {1, {"가수\\a.mp3", "MP3\\b.mp3"}},
      {0, {"a.mp3", "b.mp3"}},
      {3, {"원본\\MP3\\가수\\a.mp3", "sx_actions_copy_" + std::to_string(sx::processId()) + "\\원본\\MP3\\b.mp3"}},
  };
  for (const Case& c : cases) {
    const std::string target = root + "\\받음" + std::to_string(c.levels);
    ASSERT_TRUE(sx::createFolder(target));
    EXPECT_TRUE(sx::copyRowsInto(nullptr, rows, target, c.levels));
    for (const std::string& copy : c.copies)
      EXPECT_EQ(sxtest::readAll(target + "\\" + copy), copy.substr(copy.size() - 5, 1)) << c.levels << " " << copy;
  }
  sx::treeOperation(root, "", sx::TreeKind::Delete);
}

TEST(ResultActions, CopyReportSaysWhatWentWhere) {
  const struct {
    int copied, failed;
    bool queued;
    const char* text;
  } cases[] = {
      {2, 0, false, "파일 2개를 D:\\받음\\에 복사했습니다"},
      {1, 1, false, "파일 1개를 D:\\받음\\에 복사했습니다, 1개는 복사하지 못했습니다"},
      {0, 2, false, "2개는 복사하지 못했습니다"},
      {1, 0, true, "파일 1개를 D:\\받음\\에 복사했습니다, 다른 컴퓨터의 파일은 받기 목록에 넣었습니다"},
      {0, 0, true, "다른 컴퓨터의 파일은 받기 목록에 넣었습니다"},
  };
  for (const auto& c : cases) {
    sx::CopyCount count;
    count.copied = c.copied;
    count.failed = c.failed;
    count.queued = c.queued;
    EXPECT_EQ(sx::copyReportText(count, "D:\\받음\\"), c.text);
  }
}

}  // namespace
