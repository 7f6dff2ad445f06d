// Volume decisions without the sound card: one percent step of a mixer control, and the
// automatic volume that keeps a broadcast's level steady. The mixer side is cast/mixer_win.h.
#pragma once
#include <cstdint>
#include <optional>

namespace sx {

class Settings;

// The control's value as a percent of its range, rounded; 0 for an empty range.
int volumePercent(uint32_t value, uint32_t minimum, uint32_t maximum);

// The new control value after one step of one percent up (not above highest) or down (not
// below lowest). Nothing when nothing changes: an empty range (maximum <= minimum), a raise of a
// line already at or above highest, a lowering of one at or below lowest (a muted line stays
// muted), or a step that rounds to the same value.
std::optional<uint32_t> steppedVolume(uint32_t value, uint32_t minimum, uint32_t maximum, int lowest, int highest,
                                      bool up);

// The mixer source lines the automatic volume moves.
enum class MixerLine { WaveOut, Microphone, LineIn };

// Settings of the automatic volume (section "Config"), read once when the main window starts.
struct AutoVolumeSettings {
  int quietBelow = -2;     // CastAutoVolMinChk (dB)
  int loudFrom = -1;       // CastAutoVolMaxChk (dB)
  int quietSeconds = 4;    // CastAutoVolMinInterval
  int musicLimit = 100;    // CastAutoVolMusicMaxLimit (percent)
  int voiceLimit = 100;    // CastAutoVolMicMaxLimit (percent)
  bool voiceOnLineIn = false;  // MentMicLineMode 1
};
AutoVolumeSettings loadAutoVolumeSettings(Settings& settings);

// Kept between ticks; restarts whenever the talk button changes.
struct AutoVolumeState {
  bool talking = false;
  int quietCount = 0;
  int loudCount = 0;
};

// What one tick asks of the mixer.
struct VolumeChange {
  bool change = false;
  MixerLine line = MixerLine::WaveOut;
  int lowest = 1;
  int highest = 100;
  bool up = false;
};

// One tick (every 100 ms) while the plug-in broadcasts, with the level shown by the plug-in and
// the state of its talk button: quiet long enough raises the line in use by one percent on each
// further quiet tick; loud twice in a row and after lowers it by one percent, never below 1.
VolumeChange autoVolumeStep(AutoVolumeState& state, const AutoVolumeSettings& settings, int level, bool talking);

}  // namespace sx
