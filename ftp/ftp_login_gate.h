// How many control connections from one address have not logged in yet. Connections that never
// log in would otherwise hold every place; each address gets only a few such places, so other
// clients still find one free.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>

namespace sx {

class FtpLoginGate {
 public:
  explicit FtpLoginGate(int perAddress) : perAddress_(perAddress) {}
  FtpLoginGate(const FtpLoginGate&) = delete;
  FtpLoginGate& operator=(const FtpLoginGate&) = delete;

  // A new connection from address, not logged in; false when the address has its share already.
  bool enter(uint32_t address);
  // The connection counts as waiting for a login again (REIN, a new USER): no limit applies, as
  // the connection already holds its place.
  void waiting(uint32_t address);
  // The connection logged in or ended while waiting.
  void leave(uint32_t address);
  int waitingFrom(uint32_t address) const;

 private:
  mutable std::mutex lock_;
  std::map<uint32_t, int> waiting_;
  int perAddress_;
};

// One connection's part in the gate, given back when it logs in or ends.
class FtpLoginTicket {
 public:
  FtpLoginTicket(FtpLoginGate& gate, uint32_t address) : gate_(gate), address_(address) {}
  FtpLoginTicket(const FtpLoginTicket&) = delete;
  FtpLoginTicket& operator=(const FtpLoginTicket&) = delete;
  ~FtpLoginTicket() { follow(true); }
  // Call after every command with whether the session is logged in.
  void follow(bool loggedIn) {
    if (loggedIn && counted_) gate_.leave(address_);
    else if (!loggedIn && !counted_) gate_.waiting(address_);
    counted_ = !loggedIn;
  }

 private:
  FtpLoginGate& gate_;
  uint32_t address_;
  bool counted_ = true;  // entered the gate before the ticket was made
};

}  // namespace sx
