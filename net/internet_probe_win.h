// The connectivity probe over the system's ICMP echo, the system's connection state and the
// configured addresses.
#pragma once
#include <windows.h>

#include "net/internet_probe.h"
#include "net/ping_win.h"

namespace sx {

// What one probe calls: the echo (for configured addresses) and the system's connection state
// (without them). Tests replace either.
struct ProbeCalls {
  PingFunction ping;
  ConnectedFunction connected;
};

// pingHost with the given time-out per address, and systemReportsConnected.
ProbeCalls systemProbeCalls(DWORD pingTimeoutMs = kDefaultPingTimeoutMs);

// One probe over the addresses of settings; sets and returns internetAvailable.
bool probeInternet(Settings& settings, const ProbeCalls& calls = systemProbeCalls());

}  // namespace sx
