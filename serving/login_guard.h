// Slows password guessing: after a few wrong passwords in a row an address is locked out for a
// while, and so is an account that many wrong passwords were tried on (for addresses that failed
// too, so that the owner logging in from a clean address is not held up). A locked try is
// refused without looking at the password; each lock is twice the one before, up to a minute.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace sx {

struct LoginGuardLimits {
  int freeAddressFailures = 5;    // wrong tries from one address before its first lock
  int freeAccountFailures = 10;   // wrong tries on one account, from any address
  uint64_t firstLockMs = 1000;
  uint64_t mostLockMs = 60000;
  uint64_t forgetMs = 15 * 60000;  // a record without a failure for this long is dropped
  size_t mostRecords = 10000;      // of each kind; the oldest go first past it
};

class LoginGuard {
 public:
  explicit LoginGuard(LoginGuardLimits limits = {}) : limits_(limits) {}

  // How long a try of account from address must still wait (0: it may be checked now).
  uint64_t lockedFor(std::string_view address, std::string_view account, uint64_t now);
  // A wrong password (an empty account for an id that does not exist); the lock it starts, 0 for none.
  struct Lock {
    uint64_t addressMs = 0;
    uint64_t accountMs = 0;
  };
  Lock failed(std::string_view address, std::string_view account, uint64_t now);
  // The right password: the account's failures are forgiven (the address's are not, so that a
  // guesser cannot clear them through an account of its own).
  void succeeded(std::string_view account);

  size_t records() const;

 private:
  struct Record {
    int failures = 0;
    uint64_t last = 0;         // of the last failure
    uint64_t lockedUntil = 0;
  };
  using Records = std::map<std::string, Record, std::less<>>;

  uint64_t lockAfter(int failures, int free) const;
  void forgetOld(Records& records, uint64_t now);

  mutable std::mutex lock_;
  LoginGuardLimits limits_;
  Records addresses_;
  Records accounts_;  // ids in lower case
};

}  // namespace sx
