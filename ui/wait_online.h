// What the "waiting for the internet" dialog does on each event. The dialog binds it to a timer,
// a probe that runs off the interface thread, and its one button.
#pragma once
#include <optional>

namespace sx {

// Period of the repeated probe.
inline constexpr unsigned kWaitOnlineRetryMs = 1000;

enum class WaitOnlineStep {
  None,          // nothing to do
  StartTimer,    // arm the one-second timer
  StartProbe,    // stop the timer and start one probe
  CloseOnline,   // end the dialog: the internet answered
  CloseOffline,  // end the dialog: run offline
};

class WaitOnlineModel {
 public:
  // The dialog opens after a probe that found nothing, so the first retry waits one period.
  WaitOnlineStep opened();
  // The timer fired. No second probe while one runs.
  WaitOnlineStep timerFired();
  // A probe ended. A result that arrives after the dialog was closed changes nothing.
  WaitOnlineStep probeFinished(bool online);
  // The "offline" button, Escape or the close box.
  WaitOnlineStep offlineChosen();

  bool probing() const { return probing_; }
  // Whether the program goes on online; nothing while the dialog is open.
  std::optional<bool> outcome() const { return outcome_; }

 private:
  bool probing_ = false;
  std::optional<bool> outcome_;
};

}  // namespace sx
