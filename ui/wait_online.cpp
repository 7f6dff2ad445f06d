/*
 * Turns each dialog event into the next step from two fields: probing_ keeps a second probe from
 * starting, and outcome_, once set, makes every later event answer None.
 */
#include "ui/wait_online.h"

namespace sx {

WaitOnlineStep WaitOnlineModel::opened() {
  return outcome_ ? WaitOnlineStep::None : WaitOnlineStep::StartTimer;
}

WaitOnlineStep WaitOnlineModel::timerFired() {
  if (outcome_ || probing_) return WaitOnlineStep::None;
  probing_ = true;
  return WaitOnlineStep::StartProbe;
}

WaitOnlineStep WaitOnlineModel::probeFinished(bool online) {
  if (!probing_ || outcome_) {
    // Cleared for a late result too, so probing() stays true to the worker.
    probing_ = false;
    return WaitOnlineStep::None;
  }
  probing_ = false;
  if (!online) return WaitOnlineStep::StartTimer;
  outcome_ = true;
  return WaitOnlineStep::CloseOnline;
}

WaitOnlineStep WaitOnlineModel::offlineChosen() {
  if (outcome_) return WaitOnlineStep::None;
  outcome_ = false;
  return WaitOnlineStep::CloseOffline;
}

}  // namespace sx
