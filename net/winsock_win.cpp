#include "net/winsock_win.h"

#include <atomic>

namespace sx {

namespace {
// Successful starts not yet released; WSACleanup must pair with each.
std::atomic<int> started{0};
}  // namespace

bool startNetworking(WSADATA* data) {
  WSADATA local;
  WSADATA* record = data ? data : &local;
  if (WSAStartup(MAKEWORD(1, 1), record) != 0) return false;
  if (record->wVersion != MAKEWORD(1, 1)) {
    WSACleanup();
    return false;
  }
  ++started;
  return true;
}

void stopNetworking() {
  int count = started.load();
  while (count > 0) {
    if (started.compare_exchange_weak(count, count - 1)) {
      WSACleanup();
      return;
    }
  }
}

bool startNetworkingOrTell(WindowHandle owner) {
  if (startNetworking()) return true;
  showMessage(owner, kWinsockStartFailed);
  return false;
}

}  // namespace sx
