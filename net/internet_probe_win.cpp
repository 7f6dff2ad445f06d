/*
 * Binds the generic internet probe to a ping with a captured time-out, the system's connection
 * state and the addresses found in the settings.
 */
#include "net/internet_probe_win.h"

#include "net/connected_state_win.h"

namespace sx {

ProbeCalls systemProbeCalls(DWORD pingTimeoutMs) {
  return {[pingTimeoutMs](std::string_view address) { return pingHost(address, pingTimeoutMs); },
          systemReportsConnected};
}

bool probeInternet(Settings& settings, const ProbeCalls& calls) {
  return probeInternet(probeAddresses(settings), calls.ping, calls.connected);
}

}  // namespace sx
