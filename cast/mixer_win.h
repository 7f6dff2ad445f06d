// The sound card's mixer (device 0) and the automatic volume of a broadcast. Needs winmm.
#pragma once
#include "cast/volume_step.h"

namespace sx {

enum class MixerResult {
  NoMixer,    // the system has no mixer device (Wine without a sound card, for one)
  Failed,     // the line, its volume control or a value could not be had
  Unchanged,  // at the limit already, or an empty range
  Changed,
};

// Moves the volume control of the line by one percent, up (not above highest) or down (not
// below lowest); see steppedVolume. The device is opened and closed around the change.
MixerResult adjustLineVolume(MixerLine line, int lowest, int highest, bool up);
// The line's volume in percent of its range (0 to 100), or -1 without a mixer or control.
int lineVolumePercent(MixerLine line);

// One tick of the automatic volume (every 100 ms while CastAutoVolAdj is on): reads the source
// plug-in's connect button, level (control 1002) and talk button (1020), steps state and moves
// the line it names. Nothing happens while the plug-in is missing or not broadcasting. Returns
// what was asked of the mixer.
VolumeChange autoVolumeTick(AutoVolumeState& state, const AutoVolumeSettings& settings);
// The same with the program's own state, which lives for the whole run.
VolumeChange autoVolumeTick(const AutoVolumeSettings& settings);
// What the program's own ticks asked of the mixer so far (the interface thread's view).
struct AutoVolumeRecord {
  long changes = 0;
  VolumeChange last;
};
AutoVolumeRecord autoVolumeRecord();

}  // namespace sx
