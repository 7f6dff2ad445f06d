/*
 * Checks the arithmetic behind the volume steps and the rules for when the automatic volume asks
 * for one. steppedVolume works in whole percent and returns nothing when no step is due, which the
 * first table covers with its limits and odd ranges. The automatic part is fed runs of ticks
 * through changesOf, which keeps one state for the whole sequence, so counts can carry over or
 * restart between runs. No mixer and no player are involved, since levels and talk states are
 * plain numbers here.
 */
#include "cast/volume_step.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/support/temp_tree.h"

namespace {

using sx::MixerLine;

struct StepCase {
  const char* name;
  uint32_t value, minimum, maximum;
  int lowest, highest;
  bool up;
  // Empty when the volume must be left alone.
  std::optional<uint32_t> expected;
};

TEST(VolumeStep, OnePercentWithinTheLimitsAndNeverTheWrongWay) {
  // The value becomes a whole percent, moves by one and is turned back with rounding: 32768 is 50
  // %, and 51 % of 65535 is 33422.85, so 33423. A step may still change nothing: 1 of 0..3 is 33
  // %, and 34 % gives 1.02, again 1. A muted line stays at 0, because a clamp to the lowest 1 %
  // would turn the lowering into a raise. The full 32-bit range needs wider arithmetic, since
  // value times 100 would overflow.
  const StepCase cases[] = {
      {"raise from half", 32768, 0, 65535, 1, 100, true, 33423},
      {"lower from half", 32768, 0, 65535, 1, 100, false, 32112},
      {"raise up to the limit", 51773, 0, 65535, 1, 80, true, 52428},  // 79 % -> 80 %
      {"at the limit stays", 52428, 0, 65535, 1, 80, true, std::nullopt},
      {"above the limit is not lowered by a raise", 65535, 0, 65535, 1, 80, true, std::nullopt},
      {"at full volume stays", 65535, 0, 65535, 1, 100, true, std::nullopt},
      {"limit above 100 is 100", 65535, 0, 65535, 1, 150, true, std::nullopt},
      {"at 1 percent stays", 655, 0, 65535, 1, 100, false, std::nullopt},
      {"muted is not raised by a lowering", 0, 0, 65535, 1, 100, false, std::nullopt},
      {"lower down to 1 percent", 1311, 0, 65535, 1, 100, false, 655},  // 2 % -> 1 %
      {"range with an offset", 150, 100, 200, 1, 100, true, 151},
      {"value above the range counts as full", 300, 100, 200, 1, 100, false, 199},
      {"whole 32-bit range", 0, 0, 0xFFFFFFFFu, 0, 100, true, 42949673},
      {"empty range", 5, 5, 5, 1, 100, true, std::nullopt},
      {"inverted range", 5, 10, 0, 1, 100, false, std::nullopt},
      {"step that rounds to the same value", 1, 0, 3, 1, 100, true, std::nullopt},
  };
  for (const StepCase& c : cases)
    EXPECT_EQ(sx::steppedVolume(c.value, c.minimum, c.maximum, c.lowest, c.highest, c.up), c.expected) << c.name;
}

TEST(VolumeStep, PercentIsRounded) {
  EXPECT_EQ(sx::volumePercent(32767, 0, 65535), 50);  // 49.9992
  EXPECT_EQ(sx::volumePercent(327, 0, 65535), 0);     // 0.499
  EXPECT_EQ(sx::volumePercent(328, 0, 65535), 1);     // 0.5005
  // An empty range counts as 0 and must not lead to a division by zero.
  EXPECT_EQ(sx::volumePercent(7, 7, 7), 0);
}

// A run of ticks with one level and talk state.
struct Ticks {
  int level;
  bool talking;
  int ticks;
};
// A tick (counted from 1 over the whole sequence) that asked for a change.
struct Change {
  int tick;
  MixerLine line;
  bool up;
  int highest;
  // Lets EXPECT_EQ compare whole lists of changes.
  bool operator==(const Change&) const = default;
};

std::vector<Change> changesOf(const sx::AutoVolumeSettings& settings, const std::vector<Ticks>& runs) {
  // One state for all runs: a new one for each run would hide whether a change of level or talk
  // state restarts the counts.
  sx::AutoVolumeState state;
  std::vector<Change> changes;
  int tick = 0;
  for (const Ticks& run : runs) {
    for (int i = 0; i < run.ticks; ++i) {
      ++tick;
      sx::VolumeChange c = sx::autoVolumeStep(state, settings, run.level, run.talking);
      if (!c.change) continue;
      // The lower limit is the same for every change, so it is checked here and left out of
      // Change.
      EXPECT_EQ(c.lowest, 1) << "tick " << tick;
      changes.push_back({tick, c.line, c.up, c.highest});
    }
  }
  return changes;
}

// Both ends are included, so 40 to 43 gives four changes.
std::vector<Change> everyTick(int from, int to, MixerLine line, bool up, int highest) {
  std::vector<Change> out;
  for (int t = from; t <= to; ++t) out.push_back({t, line, up, highest});
  return out;
}

TEST(AutoVolume, QuietRaisesAfterTheIntervalLoudLowersFromTheSecondTick) {
  sx::AutoVolumeSettings defaults;
  sx::AutoVolumeSettings limits;
  // The two limits differ, so the highest value in a change shows which of them was applied.
  limits.musicLimit = 80;
  limits.voiceLimit = 60;
  sx::AutoVolumeSettings lineIn = limits;
  lineIn.voiceOnLineIn = true;
  sx::AutoVolumeSettings oneSecond;
  oneSecond.quietSeconds = 1;

  struct Case {
    const char* name;
    sx::AutoVolumeSettings settings;
    std::vector<Ticks> runs;
    std::vector<Change> expected;
  };
  // Ten ticks make a second, so four quiet seconds end on tick 40. Quiet means below -2 and loud
  // means -1 or more, which leaves -2 itself in between. A restarted count begins from nothing: 39
  // quiet ticks, one other and 40 more give the raise on tick 80, and 30 ticks of music followed
  // by 40 of talk give it on tick 70. Loud needs two ticks in a row under the same talk state.
  const Case cases[] = {
      {"quiet for four seconds raises on the 40th tick and every later one", defaults, {{-5, false, 43}},
       everyTick(40, 43, MixerLine::WaveOut, true, 100)},
      {"loud twice lowers, and every further loud tick", defaults, {{0, false, 3}},
       everyTick(2, 3, MixerLine::WaveOut, false, 100)},
      {"the loud mark itself counts as loud", defaults, {{-1, false, 2}}, {{2, MixerLine::WaveOut, false, 100}}},
      {"between the marks nothing happens", defaults, {{-2, false, 60}}, {}},
      {"a tick between the marks restarts the quiet count", defaults, {{-5, false, 39}, {-2, false, 1}, {-5, false, 40}},
       {{80, MixerLine::WaveOut, true, 100}}},
      {"one loud tick restarts the quiet count and lowers nothing", defaults,
       {{-5, false, 39}, {0, false, 1}, {-5, false, 40}}, {{80, MixerLine::WaveOut, true, 100}}},
      {"a quiet tick restarts the loud count", defaults, {{0, false, 1}, {-5, false, 1}, {0, false, 1}}, {}},
      {"the talk button switches to the microphone and restarts the counts", limits,
       {{-5, false, 30}, {-5, true, 40}}, {{70, MixerLine::Microphone, true, 60}}},
      {"loud counting restarts when the talk state changes", limits, {{0, false, 1}, {0, true, 2}},
       {{3, MixerLine::Microphone, false, 60}}},
      {"announcer on the line input", lineIn, {{0, true, 2}}, {{2, MixerLine::LineIn, false, 60}}},
      {"music limit", limits, {{-5, false, 40}}, {{40, MixerLine::WaveOut, true, 80}}},
      {"back from talking to the music line", limits, {{0, true, 2}, {0, false, 2}},
       {{2, MixerLine::Microphone, false, 60}, {4, MixerLine::WaveOut, false, 80}}},
      {"a one-second interval", oneSecond, {{-3, false, 10}}, {{10, MixerLine::WaveOut, true, 100}}},
  };
  for (const Case& c : cases) EXPECT_EQ(changesOf(c.settings, c.runs), c.expected) << c.name;
}

TEST(AutoVolume, SettingsComeFromTheirKeys) {
  sx::testing::TempTree tree("autovol");
  sx::Settings settings(tree / "sonarix.ini");
  // The file does not exist yet, so these are the values used when the keys are missing.
  sx::AutoVolumeSettings defaults = sx::loadAutoVolumeSettings(settings);
  EXPECT_EQ(defaults.quietBelow, -2);
  EXPECT_EQ(defaults.loudFrom, -1);
  EXPECT_EQ(defaults.quietSeconds, 4);
  EXPECT_EQ(defaults.musicLimit, 100);
  EXPECT_EQ(defaults.voiceLimit, 100);
  EXPECT_FALSE(defaults.voiceOnLineIn);

  // Each value differs from its default, so a key that is not read, or is mixed up with another,
  // shows at once.
  ASSERT_TRUE(sx::testing::writeBytes(tree / "sonarix.ini",
                                      "[Config]\r\nCastAutoVolMinChk=-9\r\nCastAutoVolMaxChk=-3\r\n"
                                      "CastAutoVolMinInterval=7\r\nCastAutoVolMusicMaxLimit=85\r\n"
                                      "CastAutoVolMicMaxLimit=70\r\nMentMicLineMode=1\r\n"));
  // Loading again through the same Settings object must pick up the file written since.
  sx::AutoVolumeSettings read = sx::loadAutoVolumeSettings(settings);
  EXPECT_EQ(read.quietBelow, -9);
  EXPECT_EQ(read.loudFrom, -3);
  EXPECT_EQ(read.quietSeconds, 7);
  EXPECT_EQ(read.musicLimit, 85);
  EXPECT_EQ(read.voiceLimit, 70);
  EXPECT_TRUE(read.voiceOnLineIn);
}

}  // namespace
