/*
 * Drives the worker's probe; begin asks before requesting, so a stopped worker gets no request.
 */
#include "wingui/stop_wait.h"

namespace sx {

bool StopWait::begin() {
  if (probe_(kStopAsk)) return true;
  probe_(kStopRequest);
  return false;
}

bool StopWait::poll() { return probe_(kStopAsk) != 0; }

void StopWait::force() { probe_(kStopForce); }

}  // namespace sx
