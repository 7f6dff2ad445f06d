/*
 * Keeps a locked list of sessions, each with a token, an account id and a callback that ends it.
 * SessionHold keeps one connection's entry in step with its login through add and remove.
 */
#include "serving/session_registry.h"

#include "core/cp949.h"

namespace sx {

int SessionRegistry::add(std::string_view id, Ender end) {
  std::lock_guard<std::mutex> guard(lock_);
  // Tokens start at 1, which leaves 0 for SessionHold to mean "not registered".
  int token = next_++;
  entries_.push_back({token, std::string(id), std::move(end)});
  return token;
}

void SessionRegistry::remove(int token) {
  std::lock_guard<std::mutex> guard(lock_);
  std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

int SessionRegistry::endSessionsOf(std::string_view id) {
  std::vector<Ender> enders;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& e : entries_) {
      if (equalsNoCase(e.id, id)) enders.push_back(e.end);
    }
  }
  // Called on copies after the lock is released, since an ender that led back to remove would
  // deadlock. Entries stay listed until their own remove.
  for (Ender& end : enders) {
    if (end) end();
  }
  return static_cast<int>(enders.size());
}

std::vector<std::string> SessionRegistry::accounts() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> ids;
  for (const Entry& e : entries_) {
    bool known = false;
    for (const std::string& id : ids) known = known || equalsNoCase(id, e.id);
    if (!known) ids.push_back(e.id);
  }
  return ids;
}

int SessionRegistry::count(std::string_view id) {
  std::lock_guard<std::mutex> guard(lock_);
  int n = 0;
  for (const Entry& e : entries_) n += equalsNoCase(e.id, id) ? 1 : 0;
  return n;
}

void SessionHold::follow(std::string_view account) {
  // This comparison is case-sensitive, so going from "Kim" to "kim" registers again.
  if (token_ != 0 && account_ == account) return;
  if (token_ != 0) registry_.remove(token_);
  token_ = 0;
  account_ = std::string(account);
  if (!account_.empty()) token_ = registry_.add(account_, end_);
}

}  // namespace sx
