// The live sessions of accounts (HTTP connections, FTP control connections), so that deleting or
// expiring an account can end them. Servers add a session once it has an account and remove it
// when it ends (SessionHold does both).
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class SessionRegistry {
 public:
  // Asks the session to stop; must not block. An HTTP connection's is the connection store's
  // abort of its record id, an FTP connection's sets the event its thread waits on.
  using Ender = std::function<void()>;

  // Returns the token that remove takes.
  int add(std::string_view id, Ender end);
  void remove(int token);
  // Calls the ender of every session of id (ignoring case), outside the lock; returns how many.
  int endSessionsOf(std::string_view id);
  int count(std::string_view id);
  // The account ids that have sessions, each once (as the first of them registered it).
  std::vector<std::string> accounts() const;

 private:
  struct Entry {
    int token;
    std::string id;
    Ender end;
  };
  mutable std::mutex lock_;
  std::vector<Entry> entries_;
  int next_ = 1;
};

// One connection's registration, following the account it is logged in as: registered when it
// logs in, moved when it logs in as another account, removed when it logs out or ends.
class SessionHold {
 public:
  SessionHold(SessionRegistry& registry, SessionRegistry::Ender end) : registry_(registry), end_(std::move(end)) {}
  ~SessionHold() { follow({}); }
  SessionHold(const SessionHold&) = delete;
  SessionHold& operator=(const SessionHold&) = delete;

  // The account the connection is logged in as now; empty when none.
  void follow(std::string_view account);

 private:
  SessionRegistry& registry_;
  SessionRegistry::Ender end_;
  std::string account_;
  int token_ = 0;
};

}  // namespace sx
