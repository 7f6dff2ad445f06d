#include "ftp/ftp_login_gate.h"

namespace sx {

bool FtpLoginGate::enter(uint32_t address) {
  std::lock_guard<std::mutex> guard(lock_);
  int& count = waiting_[address];
  if (count >= perAddress_) {
    if (count == 0) waiting_.erase(address);
    return false;
  }
  ++count;
  return true;
}

void FtpLoginGate::waiting(uint32_t address) {
  std::lock_guard<std::mutex> guard(lock_);
  ++waiting_[address];
}

void FtpLoginGate::leave(uint32_t address) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = waiting_.find(address);
  if (found == waiting_.end()) return;
  if (--found->second <= 0) waiting_.erase(found);
}

int FtpLoginGate::waitingFrom(uint32_t address) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = waiting_.find(address);
  return found == waiting_.end() ? 0 : found->second;
}

}  // namespace sx
