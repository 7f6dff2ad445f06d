#include "httpfs/connection_gate.h"

#include <utility>

#include "httpfs/replies.h"
#include "httpfs/response_header.h"
#include "net/protocol_status.h"

namespace sx {

std::string serverFullReply(std::string_view date) {
  ResponseHeader header;
  header.code = kReplyBusy;
  header.reason = reasonPhrase(kReplyBusy);
  header.date = date;
  header.body = kServerFullText;
  return buildResponse(header);
}

Admission admitConnection(const ConnectionCaps& caps, int served, int fromAddress) {
  if (served >= caps.most) return Admission::ServerFull;
  if (fromAddress >= caps.mostPerAddress) return Admission::AddressFull;
  return Admission::Served;
}

ConnectionPass::ConnectionPass(ConnectionPass&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), address_(std::move(other.address_)) {}

ConnectionPass& ConnectionPass::operator=(ConnectionPass&& other) noexcept {
  if (this != &other) {
    release();
    gate_ = std::exchange(other.gate_, nullptr);
    address_ = std::move(other.address_);
  }
  return *this;
}

void ConnectionPass::release() {
  if (ConnectionGate* gate = std::exchange(gate_, nullptr)) gate->leave(address_);
}

void ConnectionGate::setCaps(ConnectionCaps caps) {
  std::lock_guard<std::mutex> guard(lock_);
  caps_ = caps;
}

ConnectionPass ConnectionGate::enter(std::string_view address, Admission* admission) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = byAddress_.find(address);
  const Admission decided = admitConnection(caps_, served_, found == byAddress_.end() ? 0 : found->second);
  if (admission) *admission = decided;
  if (decided != Admission::Served) return {};
  ++served_;
  if (found == byAddress_.end())
    byAddress_.emplace(std::string(address), 1);
  else
    ++found->second;
  return ConnectionPass(this, std::string(address));
}

void ConnectionGate::leave(const std::string& address) {
  std::lock_guard<std::mutex> guard(lock_);
  --served_;
  const auto found = byAddress_.find(address);
  if (found != byAddress_.end() && --found->second <= 0) byAddress_.erase(found);
}

int ConnectionGate::served() const {
  std::lock_guard<std::mutex> guard(lock_);
  return served_;
}

int ConnectionGate::servedFrom(std::string_view address) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = byAddress_.find(address);
  return found == byAddress_.end() ? 0 : found->second;
}

}  // namespace sx
