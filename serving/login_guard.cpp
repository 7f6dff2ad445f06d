#include "serving/login_guard.h"

#include <algorithm>

namespace sx {

namespace {

// Ids compare ignoring ASCII case, as the account list finds them.
std::string accountKey(std::string_view id) {
  std::string key(id);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

uint64_t LoginGuard::lockAfter(int failures, int free) const {
  if (failures <= free) return 0;
  const int doublings = std::min(failures - free - 1, 30);
  return std::min(limits_.firstLockMs << doublings, limits_.mostLockMs);
}

void LoginGuard::forgetOld(Records& records, uint64_t now) {
  std::erase_if(records, [&](const Records::value_type& r) {
    return now >= r.second.lockedUntil && now - r.second.last >= limits_.forgetMs;
  });
  while (records.size() >= limits_.mostRecords && !records.empty()) {
    const auto oldest = std::min_element(records.begin(), records.end(),
                                         [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
    records.erase(oldest);
  }
}

uint64_t LoginGuard::lockedFor(std::string_view address, std::string_view account, uint64_t now) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto byAddress = addresses_.find(address);
  if (byAddress == addresses_.end() || byAddress->second.failures == 0) return 0;  // a clean address
  uint64_t until = byAddress->second.lockedUntil;
  if (!account.empty()) {
    const auto byAccount = accounts_.find(accountKey(account));
    if (byAccount != accounts_.end()) until = std::max(until, byAccount->second.lockedUntil);
  }
  return until > now ? until - now : 0;
}

LoginGuard::Lock LoginGuard::failed(std::string_view address, std::string_view account, uint64_t now) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto count = [&](Records& records, std::string key, int free) {
    auto found = records.find(key);
    if (found == records.end()) {
      forgetOld(records, now);
      found = records.emplace(std::move(key), Record{}).first;
    }
    Record& r = found->second;
    if (now >= r.lockedUntil && now - r.last >= limits_.forgetMs) r = Record{};  // an old story
    ++r.failures;
    r.last = now;
    const uint64_t lock = lockAfter(r.failures, free);
    if (lock) r.lockedUntil = now + lock;
    return lock;
  };
  Lock started;
  started.addressMs = count(addresses_, std::string(address), limits_.freeAddressFailures);
  if (!account.empty()) started.accountMs = count(accounts_, accountKey(account), limits_.freeAccountFailures);
  return started;
}

void LoginGuard::succeeded(std::string_view account) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = accounts_.find(accountKey(account));
  if (found != accounts_.end()) accounts_.erase(found);
}

size_t LoginGuard::records() const {
  std::lock_guard<std::mutex> guard(lock_);
  return addresses_.size() + accounts_.size();
}

}  // namespace sx
