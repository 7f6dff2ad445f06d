// The player hand-off against the stand-in player in its own process.
#include "cast/winamp_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/standin_win.h"

namespace {

using sxtest::StandIn;
using Lines = std::vector<std::string>;

// The phases handed to a StopProbe. The answer to kAsk is nonzero once the player counts as
// stopped; the tests ignore what the other two return.
constexpr int kRequest = 0, kAsk = 1, kForce = 2;

// waitForStop without its window: ask; when running, request, then poll every 100 ms for up
// to limitMs before forcing.
struct PollingWait {
  int limitMs = 5000;
  std::vector<std::string> titles;
  void operator()(std::string_view title, const sx::StopProbe& probe) {
    titles.emplace_back(title);
    if (probe(kAsk)) return;
    probe(kRequest);
    // With limitMs 100 the loop body runs once, so a player that never stops gets two asks in all
    // (one before the request, one here) and is then forced.
    for (int waited = 0; waited < limitMs; waited += 100) {
      Sleep(100);
      if (probe(kAsk)) return;
    }
    probe(kForce);
  }
};

int selectedEntry(HWND player) {
  DWORD_PTR position = 0;
  SendMessageTimeoutW(player, WM_USER, 0, 125, SMTO_NORMAL, 1000, &position);
  return static_cast<int>(position);
}

TEST(Winamp, FoundByClassAndLostWhenItCloses) {
  REQUIRE_DISPLAY();
  EXPECT_EQ(sx::findWinamp(), nullptr) << "another player window is open";
  StandIn player;
  ASSERT_TRUE(player.start({}));
  EXPECT_EQ(sx::findWinamp(), player.window());
  EXPECT_EQ(sx::winampWindow(), player.window());
  EXPECT_EQ(sx::isPlaying(), 0);
  player.close();
  // No new findWinamp comes between the close and this line, so winampWindow itself has to notice
  // that the window is gone. isPlaying then gives -1, which is distinct from the 0 of a stopped
  // player.
  EXPECT_EQ(sx::winampWindow(), nullptr);
  EXPECT_EQ(sx::isPlaying(), -1);
  EXPECT_FALSE(sx::addFiles({"a.mp3"}));
}

TEST(Winamp, PlayNowFadesOutReadsTheLengthAddsThenPlaysTheFirstNewEntry) {
  REQUIRE_DISPLAY();
  StandIn player;
  // Ten entries take positions 0 to 9, so the first new file lands at 10. The 400 ms fade outlasts
  // the first poll, which therefore still finds the player playing.
  ASSERT_TRUE(player.start({"--list", "10", "--playing", "--fade-ms", "400"}));
  ASSERT_TRUE(sx::findWinamp());
  const Lines files = {"C:\\음악\\첫 곡.mp3", "C:\\음악\\똠방각하.mp3", "\\\\서버\\공유\\셋.mp3"};
  PollingWait wait;
  // std::ref makes playNow call this very object. A copy would keep the recorded titles to itself
  // and the check of wait.titles would see none.
  ASSERT_TRUE(sx::playNow(files, true, std::ref(wait)));
  // The length is read after the wait and before the first add, because that count is the position
  // to select afterwards. The number after "copydata 100" is the path's size in CP949 bytes with
  // its closing zero: the first path has 17 bytes (two for each Korean character), giving 18.
  const Lines expected = {
      "user 104 0 = 1",  // asked while playing
      "command 40147",   // fade-out requested
      "user 104 0 = 1",  // still fading
      "fade-out done",
      "user 104 0 = 0",  // the wait ends
      "user 124 0 = 10",
      "copydata 100 18 C:\\음악\\첫 곡.mp3",
      "copydata 100 21 C:\\음악\\똠방각하.mp3",
      "copydata 100 19 \\\\서버\\공유\\셋.mp3",
      "user 121 10 = 0",
      "command 40045",
  };
  EXPECT_EQ(player.lines(), expected);
  EXPECT_EQ(wait.titles, Lines{sx::kFadeOutTitle});
  EXPECT_EQ(sx::playlistLength(), 13);
  EXPECT_EQ(selectedEntry(player.window()), 10);
  EXPECT_EQ(sx::isPlaying(), 1);
}

TEST(Winamp, PlayNowOnAStoppedPlayerAndAddFilesWithoutPlaying) {
  REQUIRE_DISPLAY();
  StandIn player;
  ASSERT_TRUE(player.start({"--list", "2"}));
  ASSERT_TRUE(sx::findWinamp());
  ASSERT_TRUE(sx::addFiles({"C:\\a.mp3", "C:\\b.mp3"}));
  EXPECT_EQ(player.lines(), (Lines{"copydata 100 9 C:\\a.mp3", "copydata 100 9 C:\\b.mp3"}));
  EXPECT_EQ(sx::isPlaying(), 0);

  PollingWait wait;
  ASSERT_TRUE(sx::playNow({"C:\\c.mp3"}, true, std::ref(wait)));
  // The log is cumulative, so the two earlier adds show up again. Two listed entries plus two
  // added ones make position 4 the first new one, and a stopped player gets no fade-out command
  // 40047.
  EXPECT_EQ(player.lines(), (Lines{"copydata 100 9 C:\\a.mp3", "copydata 100 9 C:\\b.mp3", "user 104 0 = 0",
                                   "user 124 0 = 4", "copydata 100 9 C:\\c.mp3", "user 121 4 = 0", "command 40045"}));
}

TEST(Winamp, StopProbeFadesOutAndCountsAClosedPlayerAsStopped) {
  REQUIRE_DISPLAY();
  StandIn player;
  ASSERT_TRUE(player.start({"--list", "1", "--playing", "--fade-ms", "200"}));
  ASSERT_TRUE(sx::findWinamp());
  sx::StopProbe probe = sx::winampStopProbe();
  EXPECT_EQ(probe(kAsk), 0);
  probe(kRequest);
  bool stopped = false;
  // Up to 50 polls of 100 ms give the 200 ms fade about five seconds to end.
  for (int i = 0; i < 50 && !stopped; ++i) {
    Sleep(100);
    stopped = probe(kAsk) != 0;
  }
  EXPECT_TRUE(stopped);
  // Waiting for this line first keeps it from arriving after the count below and upsetting the
  // comparisons with it.
  EXPECT_TRUE(player.waitForLine("fade-out done"));
  const size_t before = player.lines().size();
  probe(kForce);
  EXPECT_EQ(player.lines().size(), before) << "forcing sends nothing";
  // Playing again adds one line of its own. The total of before + 1 thus shows that the forced
  // probe answered without a request to the player.
  ASSERT_TRUE(sx::play());
  EXPECT_NE(probe(kAsk), 0) << "once forced the wait ends, whatever the player does";
  EXPECT_EQ(player.lines().size(), before + 1) << "and the player is not asked";

  // A new probe is needed because the forced one keeps saying stopped. This one sees the player
  // that play() has just started.
  probe = sx::winampStopProbe();
  EXPECT_EQ(probe(kAsk), 0);
  player.close();
  EXPECT_NE(probe(kAsk), 0) << "a player that is gone has stopped";
}

TEST(Winamp, StopAndNextTrackCommands) {
  REQUIRE_DISPLAY();
  StandIn player;
  ASSERT_TRUE(player.start({"--list", "3"}));
  ASSERT_TRUE(sx::findWinamp());
  // Positions start at 0, so the next track after 1 is 2, the last of the three entries.
  EXPECT_TRUE(sx::setPlaylistPosition(1));
  EXPECT_TRUE(sx::nextTrack());
  EXPECT_EQ(selectedEntry(player.window()), 2);
  EXPECT_EQ(sx::isPlaying(), 1);
  EXPECT_TRUE(sx::stop());
  EXPECT_EQ(sx::isPlaying(), 0);
  // The "user 125" line comes from this test's own selectedEntry call and the "user 104" lines
  // from isPlaying.
  EXPECT_EQ(player.lines(), (Lines{"user 121 1 = 0", "command 40048", "user 125 0 = 2", "user 104 0 = 1",
                                   "command 40047", "user 104 0 = 0"}));
}

TEST(Winamp, AHungPlayerCostsTheCallerOnlyTheTimeOut) {
  REQUIRE_DISPLAY();
  StandIn player;
  ASSERT_TRUE(player.start({"--list", "3", "--playing", "--hung"}));
  ASSERT_TRUE(sx::findWinamp());

  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(sx::isPlaying(), -1);
  // The extra 1000 ms is slack for a slow machine on top of the time-out.
  EXPECT_LT(GetTickCount64() - start, sx::kPlayerTimeoutMs + 1000);

  PollingWait wait;
  wait.limitMs = 100;
  start = GetTickCount64();
  EXPECT_FALSE(sx::playNow({"C:\\a.mp3", "C:\\b.mp3"}, true, std::ref(wait)));
  EXPECT_FALSE(sx::addFiles({"C:\\a.mp3"}));
  // The two asks of the wait, the length and one add: each gives up after the time-out.
  EXPECT_LT(GetTickCount64() - start, 10ull * sx::kPlayerTimeoutMs);
  EXPECT_EQ(player.lines(), Lines{});
}

struct SourceLayout {
  const char* name;
  std::vector<std::string> options;
  // The control id expected for the button; 1008 also stands for the layout without a nested
  // dialog.
  int button;
};

TEST(SourcePlugin, ButtonStateAndPressInBothLayouts) {
  REQUIRE_DISPLAY();
  const SourceLayout layouts[] = {
      {"button 1008", {"--source", "SHOUTcast Source"}, 1008},
      {"button 1006 in the second child dialog", {"--source", "코리아캐스터 방송", "--nested"}, 1006},
  };
  for (const SourceLayout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    StandIn player;
    ASSERT_TRUE(player.start(layout.options));
    ASSERT_TRUE(sx::findWinamp());
    HWND source = sx::findSourceWindow();
    ASSERT_NE(source, nullptr);
    HWND holder = nullptr;
    HWND button = sx::sourceConnectButton(source, &holder);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetDlgCtrlID(button), layout.button);
    // The holder is the button's direct parent window: the source window itself in the flat
    // layout, a child dialog in the nested one.
    EXPECT_EQ(holder == source, layout.button == 1008);

    // The first argument is the state asked about (true: broadcasting) and the second asks for a
    // press. The press is made when the state matches, so this call with true, true leaves the
    // button alone.
    EXPECT_FALSE(sx::testSourceButton(true, true)) << "shows Connect: not broadcasting, nothing pressed";
    EXPECT_TRUE(sx::testSourceButton(false, false));
    EXPECT_TRUE(sx::testSourceButton(false, true));
    const std::string pressed = "source command " + std::to_string(layout.button) + " 0";
    // The press changes the state tested next, so its arrival must be seen before asking again.
    ASSERT_TRUE(player.waitForLine(pressed));
    EXPECT_TRUE(sx::testSourceButton(true, false));
    EXPECT_FALSE(sx::testSourceButton(false, false));
    EXPECT_EQ(player.lines(), Lines{pressed}) << "one press only";
  }
}

TEST(SourcePlugin, OnlyAPlugInTitleOwnedByThePlayerCounts) {
  REQUIRE_DISPLAY();
  StandIn player;
  ASSERT_TRUE(player.start({"--source", "Winamp Preferences"}));
  ASSERT_TRUE(sx::findWinamp());
  EXPECT_EQ(sx::findSourceWindow(), nullptr);
  // Even a call that asks for a press must send nothing when no source window was found.
  EXPECT_FALSE(sx::testSourceButton(false, true));
  EXPECT_EQ(player.lines(), Lines{});
}

}  // namespace
