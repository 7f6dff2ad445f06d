/*
 * Decides volume changes as plain numbers and leaves applying them to the caller. steppedVolume
 * turns a control value into a percent, moves it by one and converts it back. autoVolumeStep
 * counts quiet and loud ticks in the state its caller keeps and returns a request with a line, a
 * direction and limits.
 */
#include "cast/volume_step.h"

#include <algorithm>

#include "cast/cast_settings.h"
#include "core/settings.h"

namespace sx {

namespace {

// a * b / c rounded to the nearest, as the system's multiply-divide does for these operands.
uint64_t mulDivRounded(uint64_t a, uint64_t b, uint64_t c) { return (a * b + c / 2) / c; }

}  // namespace

int volumePercent(uint32_t value, uint32_t minimum, uint32_t maximum) {
  if (maximum <= minimum) return 0;
  // A value outside the range counts as the nearer end; without this the unsigned subtraction
  // below could wrap.
  value = std::clamp(value, minimum, maximum);
  return static_cast<int>(mulDivRounded(value - minimum, 100, maximum - minimum));
}

std::optional<uint32_t> steppedVolume(uint32_t value, uint32_t minimum, uint32_t maximum, int lowest, int highest,
                                      bool up) {
  if (maximum <= minimum) return std::nullopt;
  const int percent = volumePercent(value, minimum, maximum);
  int next;
  if (up) {
    if (percent >= std::min(highest, 100)) return std::nullopt;
    next = percent + 1;
  } else {
    if (percent <= std::max(lowest, 0)) return std::nullopt;
    next = percent - 1;
  }
  // The result is computed from the whole percent, not added to the old value. In the range 0 to
  // 65535, 32768 is 50 percent, and a step up gives 33423.
  const uint32_t result = minimum + static_cast<uint32_t>(mulDivRounded(maximum - minimum, static_cast<uint64_t>(next), 100));
  // Happens on coarse controls: in the range 0 to 10, value 5 is 50 percent, and 51 percent rounds
  // back to 5.
  if (result == value) return std::nullopt;
  return result;
}

AutoVolumeSettings loadAutoVolumeSettings(Settings& settings) {
  return autoVolumeSettingsOf(loadCastSettings(settings));
}

VolumeChange autoVolumeStep(AutoVolumeState& state, const AutoVolumeSettings& settings, int level, bool talking) {
  // The counts belong to one line; kept across a switch, quiet music could raise the microphone at
  // once.
  if (talking != state.talking) {
    state.talking = talking;
    state.quietCount = 0;
    state.loudCount = 0;
  }
  VolumeChange change;
  change.line = !talking ? MixerLine::WaveOut : settings.voiceOnLineIn ? MixerLine::LineIn : MixerLine::Microphone;
  change.highest = talking ? settings.voiceLimit : settings.musicLimit;
  change.lowest = 1;
  // With limits -2 and -1, level -3 is quiet, -1 is loud, and -2 is neither and clears both
  // counts.
  if (level < settings.loudFrom) {
    state.loudCount = 0;
    if (level < settings.quietBelow) {
      // Counting stops at the threshold: a quiet night must not overflow the counter.
      const int threshold = settings.quietSeconds * 10;
      if (state.quietCount < threshold) ++state.quietCount;
      // With 4 seconds the threshold is 40, so the 40th quiet tick in a row is the first to ask
      // for a raise.
      if (state.quietCount >= threshold) {
        change.change = true;
        change.up = true;
      }
    } else {
      state.quietCount = 0;
    }
  } else {
    state.quietCount = 0;
    if (state.loudCount < 2) ++state.loudCount;
    if (state.loudCount >= 2) {
      change.change = true;
      change.up = false;
    }
  }
  return change;
}

}  // namespace sx
