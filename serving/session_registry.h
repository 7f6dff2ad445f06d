// The live sessions of accounts (HTTP connections, FTP control connections), so that deleting an
// account can end them. Servers add a session when it starts and remove it when it ends.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class SessionRegistry {
 public:
  using Ender = std::function<void()>;  // asks the session to stop; must not block

  // Returns the token that remove takes.
  int add(std::string_view id, Ender end);
  void remove(int token);
  // Calls the ender of every session of id (ignoring case), outside the lock; returns how many.
  int endSessionsOf(std::string_view id);
  int count(std::string_view id);

 private:
  struct Entry {
    int token;
    std::string id;
    Ender end;
  };
  std::mutex lock_;
  std::vector<Entry> entries_;
  int next_ = 1;
};

}  // namespace sx
