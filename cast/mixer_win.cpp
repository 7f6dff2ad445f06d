/*
 * Moves or reads the volume of one line of mixer device 0, and runs the automatic volume on top of
 * that. A tick reads the source plug-in's window controls, lets autoVolumeStep decide from them
 * and the caller's state, and passes a wanted change to adjustLineVolume. The mixer is opened anew
 * for each change or reading, so no handle is kept between ticks. The one-argument autoVolumeTick
 * adds the program's own state and a record of the changes asked for.
 */
#include "cast/mixer_win.h"

#include <windows.h>
#include <mmsystem.h>

#include "cast/player_control.h"
#include "cast/winamp_win.h"
#include "core/settings.h"

namespace sx {

namespace {

constexpr int kLevelText = 1002;
constexpr int kTalkButton = 1020;
constexpr size_t kTextLimit = 39;

DWORD componentType(MixerLine line) {
  switch (line) {
    case MixerLine::Microphone: return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    case MixerLine::LineIn: return MIXERLINE_COMPONENTTYPE_SRC_LINE;
    case MixerLine::WaveOut: break;
  }
  // WaveOut leaves the switch and ends here, so it is also the answer for a value outside the
  // enumeration.
  return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
}

// Mixer device 0 with the volume control of one line, open for one change.
class LineVolume {
 public:
  // Gives up at the first step that fails, and two flags tell how far it got: opened_ alone means
  // there is a mixer but no usable volume control, while ready_ means control_ and the bounds are
  // filled in. read and write need ready_.
  explicit LineVolume(MixerLine line) {
    if (mixerGetNumDevs() == 0) return;
    if (mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
      mixer_ = nullptr;
      return;
    }
    opened_ = true;
    MIXERCAPSW caps{};
    if (mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(mixer_), &caps, sizeof caps) != MMSYSERR_NOERROR) return;
    MIXERLINEW info{};
    info.cbStruct = sizeof info;
    // The lookup goes by component type, so this field is input and must be set before the call;
    // the call then supplies dwLineID for the control query.
    info.dwComponentType = componentType(line);
    if (mixerGetLineInfoW(object(), &info, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) return;
    MIXERCONTROLW control{};
    control.cbStruct = sizeof control;
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = info.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    // There is room for a single MIXERCONTROLW, so exactly one control is asked for and pamxctrl
    // points at it.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    if (mixerGetLineControlsW(object(), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR) return;
    control_ = control.dwControlID;
    minimum_ = control.Bounds.dwMinimum;
    maximum_ = control.Bounds.dwMaximum;
    ready_ = true;
  }
  ~LineVolume() {
    // Opening may have failed or not been tried, and then there is no handle to close.
    if (opened_) mixerClose(mixer_);
  }
  LineVolume(const LineVolume&) = delete;
  LineVolume& operator=(const LineVolume&) = delete;

  bool hasMixer() const { return opened_; }
  bool ready() const { return ready_; }
  uint32_t minimum() const { return minimum_; }
  uint32_t maximum() const { return maximum_; }

  // One channel, unsigned: all channels follow it.
  bool read(uint32_t* value) {
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    MIXERCONTROLDETAILS details = describe(&detail);
    if (mixerGetControlDetailsW(object(), &details, MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR) return false;
    *value = detail.dwValue;
    return true;
  }
  bool write(uint32_t value) {
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    detail.dwValue = value;
    MIXERCONTROLDETAILS details = describe(&detail);
    return mixerSetControlDetails(object(), &details, MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
  }

 private:
  HMIXEROBJ object() const { return reinterpret_cast<HMIXEROBJ>(mixer_); }
  MIXERCONTROLDETAILS describe(MIXERCONTROLDETAILS_UNSIGNED* detail) const {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control_;
    details.cChannels = 1;
    details.cbDetails = sizeof *detail;
    // The result only points at detail, so the caller must keep detail alive until the mixer call
    // has returned; read and write both hold it as a local.
    details.paDetails = detail;
    return details;
  }

  HMIXER mixer_ = nullptr;
  bool opened_ = false;
  bool ready_ = false;
  DWORD control_ = 0;
  uint32_t minimum_ = 0, maximum_ = 0;
};

}  // namespace

MixerResult adjustLineVolume(MixerLine line, int lowest, int highest, bool up) {
  LineVolume volume(line);
  if (!volume.hasMixer()) return MixerResult::NoMixer;
  uint32_t value = 0;
  // read runs only once ready() has held, because before that control_ is still 0 and names no
  // control that was looked up.
  if (!volume.ready() || !volume.read(&value)) return MixerResult::Failed;
  std::optional<uint32_t> next = steppedVolume(value, volume.minimum(), volume.maximum(), lowest, highest, up);
  // No value from steppedVolume means there is nothing to move, so the device is not written to.
  if (!next) return MixerResult::Unchanged;
  return volume.write(*next) ? MixerResult::Changed : MixerResult::Failed;
}

int lineVolumePercent(MixerLine line) {
  LineVolume volume(line);
  uint32_t value = 0;
  // A missing mixer, a missing control and a failed reading all give -1 here; adjustLineVolume is
  // the one that tells NoMixer from Failed.
  if (!volume.ready() || !volume.read(&value)) return -1;
  return volumePercent(value, volume.minimum(), volume.maximum());
}

VolumeChange autoVolumeTick(AutoVolumeState& state, const AutoVolumeSettings& settings) {
  HWND source = findSourceWindow();
  // Both early returns leave state as it was, so after a pause in the broadcast the steps go on
  // from the state of the last full tick.
  if (!source) return {};
  // The button text decides, so a plug-in that says "끊기" counts as broadcasting too.
  if (sourceButtonState(controlText(sourceConnectButton(source), kTextLimit)) != SourceButton::Broadcasting) return {};
  // A level text without a leading number counts as level 0.
  const int level = parseLeadingInt(controlText(GetDlgItem(source, kLevelText), kTextLimit)).value_or(0);
  DWORD_PTR buttonState = 0;
  // If the button does not answer in time, the tick goes on as if nobody were talking.
  const bool talking = sendWithTimeout(GetDlgItem(source, kTalkButton), BM_GETSTATE, 0, 0, &buttonState) &&
                       (buttonState & BST_PUSHED);
  VolumeChange change = autoVolumeStep(state, settings, level, talking);
  if (change.change) adjustLineVolume(change.line, change.lowest, change.highest, change.up);
  return change;
}

namespace {
// Neither object is guarded by a lock, so the program's ticks and autoVolumeRecord belong on the
// same thread.
AutoVolumeState programState;
AutoVolumeRecord programRecord;
}  // namespace

VolumeChange autoVolumeTick(const AutoVolumeSettings& settings) {
  const VolumeChange change = autoVolumeTick(programState, settings);
  if (change.change) {
    // Counts requests, not movements: a request that finds the line at its limit is counted too.
    ++programRecord.changes;
    programRecord.last = change;
  }
  return change;
}

AutoVolumeRecord autoVolumeRecord() { return programRecord; }

}  // namespace sx
