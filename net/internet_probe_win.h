// The connectivity probe over the system's ICMP echo and the configured addresses.
#pragma once
#include <windows.h>

#include "net/internet_probe.h"
#include "net/ping_win.h"

namespace sx {

// pingHost with the given time-out per address.
PingFunction systemPing(DWORD timeoutMs = kDefaultPingTimeoutMs);

// Pings the addresses of settings in turn; sets and returns internetAvailable.
bool probeInternet(Settings& settings, DWORD timeoutMs = kDefaultPingTimeoutMs);

}  // namespace sx
