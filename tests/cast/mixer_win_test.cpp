// The mixer layer on this system, and the automatic volume reading the stand-in's plug-in window.
#include "cast/mixer_win.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include "cast/winamp_win.h"
#include "core/wintext_win.h"
#include "tests/support/standin_win.h"

namespace {

using sx::MixerLine;
using sx::MixerResult;

TEST(Mixer, NoMixerIsAClearResultOrAStepGoesBothWays) {
  const MixerLine lines[] = {MixerLine::WaveOut, MixerLine::Microphone, MixerLine::LineIn};
  // The outcome depends on the machine. Without a mixer device each of the three lines must report
  // NoMixer in both directions, and its volume must read -1.
  if (mixerGetNumDevs() == 0) {
    // Wine without a sound card.
    for (MixerLine line : lines) {
      EXPECT_EQ(sx::adjustLineVolume(line, 1, 100, true), MixerResult::NoMixer);
      EXPECT_EQ(sx::adjustLineVolume(line, 1, 100, false), MixerResult::NoMixer);
      EXPECT_EQ(sx::lineVolumePercent(line), -1);
    }
    return;
  }
  const int before = sx::lineVolumePercent(MixerLine::WaveOut);
  if (before < 0) GTEST_SKIP() << "NOT TESTED: the mixer has no wave-output volume control";
  // A step towards the middle stays inside the limits of 1 and 100, so a change can be demanded: 0
  // goes up to 1, 50 down to 49 and 100 down to 99.
  const bool up = before < 50;
  ASSERT_EQ(sx::adjustLineVolume(MixerLine::WaveOut, 1, 100, up), MixerResult::Changed);
  EXPECT_EQ(sx::lineVolumePercent(MixerLine::WaveOut), up ? before + 1 : before - 1);
  // The opposite step gives the machine back the volume it had before the test.
  ASSERT_EQ(sx::adjustLineVolume(MixerLine::WaveOut, 1, 100, !up), MixerResult::Changed);
  EXPECT_EQ(sx::lineVolumePercent(MixerLine::WaveOut), before);
}

void setControlText(HWND source, int id, const char* text) {
  // A window that does not answer holds the test up for one second at most. The temporary wide
  // string lives until the call has returned, so the pointer stays valid.
  SendMessageTimeoutW(GetDlgItem(source, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sx::toWide(text).c_str()),
                      SMTO_NORMAL, 1000, nullptr);
}

// The ticks (counted from 1) of n that asked for a change, with what they asked.
std::vector<std::string> tick(sx::AutoVolumeState& state, int n) {
  // The state belongs to the caller, so its counts run on between calls although the numbering
  // here starts again at 1.
  std::vector<std::string> asked;
  for (int i = 1; i <= n; ++i) {
    sx::VolumeChange c = sx::autoVolumeTick(state, sx::AutoVolumeSettings{});
    if (!c.change) continue;
    const char* line = c.line == MixerLine::WaveOut ? "music" : c.line == MixerLine::Microphone ? "mic" : "line";
    asked.push_back(std::to_string(i) + " " + line + (c.up ? " up" : " down"));
  }
  return asked;
}

TEST(AutoVolume, ReadsThePlugInsLevelButtonAndTalkState) {
  REQUIRE_DISPLAY();
  sx::AutoVolumeState state;
  EXPECT_TRUE(tick(state, 3).empty()) << "no player, no plug-in";

  sxtest::StandIn player;
  ASSERT_TRUE(player.start({"--source", "SHOUTcast Source", "--level", "-5 dB"}));
  ASSERT_TRUE(sx::findWinamp());
  HWND source = sx::findSourceWindow();
  ASSERT_NE(source, nullptr);

  EXPECT_TRUE(tick(state, 45).empty()) << "showing Connect: not broadcasting";
  ASSERT_TRUE(sx::testSourceButton(false, true));
  ASSERT_TRUE(player.waitForLine("source command 1008 0"));

  // The level of -5 dB is quiet, and the raise is due on the 40th quiet tick. The 45 ticks before
  // the connection must not have counted, or it would come sooner.
  EXPECT_EQ(tick(state, 41), (std::vector<std::string>{"40 music up", "41 music up"}));

  // The announcer talks: the microphone, counted afresh; a text without a number is level 0.
  SendMessageTimeoutW(GetDlgItem(source, 1020), BM_SETSTATE, TRUE, 0, SMTO_NORMAL, 1000, nullptr);
  setControlText(source, 1002, "신호 없음");
  EXPECT_EQ(tick(state, 3), (std::vector<std::string>{"2 mic down", "3 mic down"}));

  SendMessageTimeoutW(GetDlgItem(source, 1020), BM_SETSTATE, FALSE, 0, SMTO_NORMAL, 1000, nullptr);
  setControlText(source, 1002, "-1");
  // -1 is still loud, but the return to music restarts the count, so only the second tick lowers.
  EXPECT_EQ(tick(state, 2), (std::vector<std::string>{"2 music down"}));
}

}  // namespace
