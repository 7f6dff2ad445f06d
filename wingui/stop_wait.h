// waitForStop without the window: the order in which a worker's StopProbe is called. The wait
// dialog (resource 27) drives it: begin once, poll on every 100 ms tick, force on any button.
#pragma once
#include <functional>

namespace sx {

// Called with kStopAsk to ask whether the worker has stopped (non-zero: yes), kStopRequest to ask
// it to stop, kStopForce to end it at once (a worker that cannot be forced ignores it).
using StopProbe = std::function<int(int)>;
constexpr int kStopRequest = 0;
constexpr int kStopAsk = 1;
constexpr int kStopForce = 2;

constexpr unsigned kStopPollMilliseconds = 100;

class StopWait {
 public:
  explicit StopWait(StopProbe probe) : probe_(std::move(probe)) {}

  // Asks first; when the worker runs, requests the stop. True when it has already stopped, so no
  // dialog is needed.
  bool begin();
  // One tick of the dialog's timer: true when the worker has stopped and the dialog closes.
  bool poll();
  // A button of the dialog.
  void force();

 private:
  StopProbe probe_;
};

}  // namespace sx
