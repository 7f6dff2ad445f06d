/*
 * Checks how files are handed to the player, by comparing the exact list of calls a recording
 * player receives. The functions under test talk to RecordingPlayer through the PlayerLink
 * interface, and ScriptedWait takes the place of the wait window, driving the stop probe in a
 * fixed order. The order of calls matters as much as the calls themselves, because a call without
 * an answer must end the hand-off at that point. The last test covers the texts by which the
 * source plug-in's button and window are recognised.
 */
#include "cast/player_control.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int kRequest = 0, kAsk = 1, kForce = 2;

// A player that records what it is asked. states: the answers to isPlaying, in turn (the last
// one repeats). silentFrom: from this call on (counted from 1) it no longer answers.
class RecordingPlayer : public sx::PlayerLink {
 public:
  std::vector<std::string> calls;
  // Must hold at least one entry, since isPlaying reads the front without a check. The default
  // means a stopped player.
  std::deque<int> states{0};
  int length = 0;
  bool gone = false;
  int silentFrom = 0;

  bool present() override { return !gone; }
  int isPlaying() override {
    // A silent player gives -1 and uses up no state.
    if (!answer("isPlaying")) return -1;
    int state = states.front();
    if (states.size() > 1) states.pop_front();
    return state;
  }
  int playlistLength() override { return answer("length") ? length : -1; }
  bool setPlaylistPosition(int position) override { return answer("position " + std::to_string(position)); }
  bool addToPlaylist(std::string_view path) override { return answer("add " + std::string(path)); }
  bool sendCommand(int command) override { return answer("send " + std::to_string(command)); }
  bool postCommand(int command) override { return answer("post " + std::to_string(command)); }
  // This has no result to withhold, but it still counts as a call for silentFrom.
  void bringToFront() override { calls.push_back("front"); }

 private:
  bool answer(const std::string& call) {
    // Recording comes first, so the size is this call's own number and an unanswered call still
    // shows in the list. With silentFrom 2 the first call passes (1 < 2) and the second fails.
    calls.push_back(call);
    return silentFrom == 0 || static_cast<int>(calls.size()) < silentFrom;
  }
};

// waitForStop's order of calls, without a window: ask; when running, request and poll.
struct ScriptedWait {
  std::vector<std::string> titles;
  void operator()(std::string_view title, const sx::StopProbe& probe) {
    titles.emplace_back(title);
    // A player that has already stopped ends the wait here, before any stop is requested.
    if (probe(kAsk)) return;
    probe(kRequest);
    for (int i = 0; i < 10; ++i)
      if (probe(kAsk)) return;
    // Reached only when ten polls after the request all found the player still running.
    probe(kForce);
  }
};

const std::vector<std::string> kFiles = {"C:\\음악\\a.mp3", "C:\\음악\\b 똠.mp3", "\\\\서버\\c.mp3"};

TEST(PlayNow, FadesOutThenAddsAfterTheOldEntriesAndPlaysTheFirstNewOne) {
  RecordingPlayer player;
  player.length = 10;
  // One state for each question: the first ask finds it playing, the first poll after the request
  // still does, and the second poll finds it stopped.
  player.states = {1, 1, 0};
  ScriptedWait wait;
  // std::ref keeps the titles in this object even if the callable is copied on the way.
  EXPECT_TRUE(sx::playNowOn(player, kFiles, true, std::ref(wait)));
  // Positions count from 0, so with 10 old entries the first new one is at 10. The length
  // therefore has to be read before the files are added.
  const std::vector<std::string> expected = {
      "isPlaying", "post 40147", "isPlaying", "isPlaying", "front", "length",
      "add C:\\음악\\a.mp3", "add C:\\음악\\b 똠.mp3", "add \\\\서버\\c.mp3", "position 10", "send 40045"};
  EXPECT_EQ(player.calls, expected);
  EXPECT_EQ(wait.titles, std::vector<std::string>{"지금 연주중인 곡을 정지하고 있습니다"});
}

TEST(PlayNow, WithoutFadeOutOrWhenStoppedAlreadyNothingIsStopped) {
  RecordingPlayer noFade;
  ScriptedWait wait;
  EXPECT_TRUE(sx::playNowOn(noFade, {"a.mp3"}, false, std::ref(wait)));
  EXPECT_EQ(noFade.calls, (std::vector<std::string>{"front", "length", "add a.mp3", "position 0", "send 40045"}));
  EXPECT_TRUE(wait.titles.empty());

  // The default state 0 answers the first ask with "stopped", so no stop command is posted between
  // isPlaying and front.
  RecordingPlayer stopped;
  EXPECT_TRUE(sx::playNowOn(stopped, {"a.mp3"}, true, std::ref(wait)));
  EXPECT_EQ(stopped.calls.front(), "isPlaying");
  EXPECT_EQ(stopped.calls.at(1), "front");
}

TEST(PlayNow, AnUnansweredMessageEndsTheHandOff) {
  struct Case {
    const char* name;
    int silentFrom;
    std::vector<std::string> expected;
  };
  // silentFrom is the number of the call that fails, and the expected list ends with that call.
  // For example, call 4 is "add b" after front, length and "add a", so neither "add c" nor the
  // position follows.
  const Case cases[] = {
      {"length unanswered", 2, {"front", "length"}},
      {"second add unanswered", 4, {"front", "length", "add a", "add b"}},
      {"position unanswered", 6, {"front", "length", "add a", "add b", "add c", "position 5"}},
  };
  for (const Case& c : cases) {
    RecordingPlayer player;
    player.length = 5;
    player.silentFrom = c.silentFrom;
    EXPECT_FALSE(sx::playNowOn(player, {"a", "b", "c"}, false, {})) << c.name;
    EXPECT_EQ(player.calls, c.expected) << c.name;
  }
  RecordingPlayer player;
  // An empty list is refused before the player is touched, so even with fade-out on the current
  // song plays on.
  EXPECT_FALSE(sx::playNowOn(player, {}, true, ScriptedWait()));
  EXPECT_FALSE(sx::addFilesOn(player, {}));
  EXPECT_TRUE(player.calls.empty());
}

TEST(AddFiles, AddsWithoutPlaying) {
  RecordingPlayer player;
  player.length = 4;
  EXPECT_TRUE(sx::addFilesOn(player, {"a", "b"}));
  // Without playing there is no need for the old length, so neither length nor position is called.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"front", "add a", "add b"}));
}

TEST(PlayerStopProbe, StoppedWhenGoneOrReportingZeroAndForcingEndsTheWait) {
  struct Case {
    const char* name;
    bool gone;
    int state;
    int expected;
  };
  // Only state 0 or a vanished window counts as stopped. A missing answer does not, and neither
  // does a pause (3).
  const Case cases[] = {
      {"stopped", false, 0, 1}, {"playing", false, 1, 0}, {"paused", false, 3, 0},
      {"no answer", false, -1, 0}, {"window gone", true, 1, 1},
  };
  for (const Case& c : cases) {
    RecordingPlayer player;
    player.gone = c.gone;
    player.states = {c.state};
    if (c.state < 0) player.silentFrom = 1;
    EXPECT_EQ(sx::playerStopProbe(player)(kAsk) != 0, c.expected != 0) << c.name;
  }
  RecordingPlayer player;
  // One probe is kept for all three calls because it has to remember that it was forced.
  sx::StopProbe probe = sx::playerStopProbe(player);
  probe(kRequest);
  probe(kForce);
  // Forced, the probe answers "stopped" without asking the player, so the wait window closes.
  EXPECT_EQ(probe(kAsk), 1);
  EXPECT_EQ(player.calls, std::vector<std::string>{"post 40147"});
}

TEST(SourcePlugin, ButtonTextsAndWindowTitles) {
  // The whole text decides: "연결" is idle, yet "연결 해제" means broadcasting and "연결중" is unknown,
  // although both begin with it.
  const std::pair<const char*, sx::SourceButton> buttons[] = {
      {"끊기", sx::SourceButton::Broadcasting},
      {"Disconnect", sx::SourceButton::Broadcasting},
      {"연결 해제", sx::SourceButton::Broadcasting},
      {"Connect", sx::SourceButton::Idle},
      {"연결", sx::SourceButton::Idle},
      {"연결중", sx::SourceButton::Unknown},
      {"", sx::SourceButton::Unknown},
  };
  for (const auto& [text, state] : buttons) EXPECT_EQ(sx::sourceButtonState(text), state) << text;

  const std::pair<const char*, bool> titles[] = {
      {"SHOUTcast Source", true},    {"shoutcast source v1.9", true}, {"코리아캐스터 2.0", true},
      {"샤웃캐스트 방송", true},    {"샤우트캐스트", true},          {"토마토 캐스터", true},
      {"Winamp Preferences", false}, {"", false},
  };
  for (const auto& [title, expected] : titles) EXPECT_EQ(sx::isSourceWindowTitle(title), expected) << title;
}

}  // namespace
