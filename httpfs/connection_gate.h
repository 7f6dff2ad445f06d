// How many connections the HTTP server serves at once, in all and from one address. Each served
// connection holds a thread and its buffers, so past the caps a connection gets the busy reply
// and is closed instead.
#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace sx {

struct ConnectionCaps {
  int most = 256;            // MostConnections
  int mostPerAddress = 32;   // MostConnectionsPerAddress
};

enum class Admission { Served, ServerFull, AddressFull };

// The answer of a connection past a cap: the busy reply (488 "Internal Busy") with its own
// text, dated date (an HTTP date).
std::string serverFullReply(std::string_view date);

// The decision alone: with served connections in all and fromAddress of them from the address.
Admission admitConnection(const ConnectionCaps& caps, int served, int fromAddress);

class ConnectionGate;

// One served connection's place: given back when it ends (or is moved from).
class ConnectionPass {
 public:
  ConnectionPass() = default;
  ~ConnectionPass() { release(); }
  ConnectionPass(ConnectionPass&& other) noexcept;
  ConnectionPass& operator=(ConnectionPass&& other) noexcept;
  ConnectionPass(const ConnectionPass&) = delete;
  ConnectionPass& operator=(const ConnectionPass&) = delete;

  bool held() const { return gate_ != nullptr; }
  void release();

 private:
  friend class ConnectionGate;
  ConnectionPass(ConnectionGate* gate, std::string address) : gate_(gate), address_(std::move(address)) {}
  ConnectionGate* gate_ = nullptr;
  std::string address_;
};

// The counts, shared by the accepting thread and the connection threads that end.
class ConnectionGate {
 public:
  explicit ConnectionGate(ConnectionCaps caps = {}) : caps_(caps) {}
  void setCaps(ConnectionCaps caps);

  // A pass when the connection is served; admission tells which cap refused it otherwise.
  ConnectionPass enter(std::string_view address, Admission* admission = nullptr);

  int served() const;
  int servedFrom(std::string_view address) const;

 private:
  friend class ConnectionPass;
  void leave(const std::string& address);

  mutable std::mutex lock_;
  ConnectionCaps caps_;
  int served_ = 0;
  std::map<std::string, int, std::less<>> byAddress_;  // only addresses with connections
};

}  // namespace sx
