#include "net/internet_probe_win.h"

namespace sx {

PingFunction systemPing(DWORD timeoutMs) {
  return [timeoutMs](std::string_view address) { return pingHost(address, timeoutMs); };
}

bool probeInternet(Settings& settings, DWORD timeoutMs) {
  return probeInternet(probeAddresses(settings), systemPing(timeoutMs));
}

}  // namespace sx
