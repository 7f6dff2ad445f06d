// Switching the computer off once the transfers are done: the option ("완료후컴끄기", not stored,
// off at start), the countdown a finished transfer arms, and what each 950 ms pass does with it.
// The transfer threads arm it; the main window's timer runs the passes.
#pragma once
#include <atomic>
#include <string>

namespace sx {

class PowerOff {
 public:
  static constexpr int kArmedCount = 15;  // passes from the notice to the power-off

  enum class Step {
    None,        // not armed, or disarmed by a transfer in progress
    OpenNotice,  // the first pass of a countdown: the notice opens
    Count,       // counting down
    ShutDown,    // the count passed 1: switch the computer off
  };

  // A transfer finished: with the option on, the countdown starts again at 15.
  void transferFinished();
  // The option, from the check boxes; either change disarms the countdown.
  void setOption(bool on);
  bool option() const { return option_; }
  void disarm() { count_ = 0; }
  bool armed() const { return count_ > 0; }
  int count() const { return count_; }

  // One pass while armed. busy: a transfer is moving a file (it disarms: the next finished
  // transfer arms again).
  Step pass(bool busy);

 private:
  std::atomic<bool> option_{false};
  std::atomic<int> count_{0};
};

// The program's one power-off state.
PowerOff& powerOff();

// The notice's text with the passes (about seconds) left.
std::string powerOffNoticeText(int passesLeft);

// A download that keeps the computer on: connecting, receiving, or told to wait its turn (487).
bool downloadKeepsPowerOn(int status);

}  // namespace sx
