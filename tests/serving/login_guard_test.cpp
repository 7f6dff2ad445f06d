#include "serving/login_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "serving/password_hash.h"
#include "serving/user_store.h"

namespace {

// Steps on one clock: a failure or a look, from an address on an account, and the wait then.
TEST(LoginGuard, LocksGrowFromTheSixthFailureOfAnAddressAndEndOnTime) {
  sx::LoginGuard guard;
  const struct {
    uint64_t at;
    bool fails;  // else only looks
    const char* address;
    const char* account;
    uint64_t wait;  // lockedFor after the step
  } steps[] = {
      {0, true, "10.0.0.1", "kim", 0},     {1, true, "10.0.0.1", "kim", 0},
      {2, true, "10.0.0.1", "KIM", 0},     {3, true, "10.0.0.1", "lee", 0},
      {4, true, "10.0.0.1", "kim", 0},     {5, true, "10.0.0.1", "kim", 1000},  // the sixth
      {6, false, "10.0.0.1", "kim", 999},  {6, false, "10.0.0.1", "lee", 999},  // every account from there
      {6, false, "10.0.0.2", "kim", 0},    // the owner from elsewhere
      {1005, false, "10.0.0.1", "kim", 0}, {1005, true, "10.0.0.1", "kim", 2000},
      {3005, true, "10.0.0.1", "kim", 4000}, {7005, true, "10.0.0.1", "kim", 8000},
      {15005, true, "10.0.0.1", "kim", 16000}, {31005, true, "10.0.0.1", "kim", 32000},
      {63005, true, "10.0.0.1", "kim", 60000}, {123005, true, "10.0.0.1", "kim", 60000},  // at most a minute
      // Forgotten a quarter of an hour after the last failure.
      {123005 + 60000 + 15 * 60000, false, "10.0.0.1", "kim", 0},
  };
  for (const auto& s : steps) {
    if (s.fails) guard.failed(s.address, s.account, s.at);
    EXPECT_EQ(guard.lockedFor(s.address, s.account, s.at), s.wait) << s.at << " " << s.address << " " << s.account;
  }
  guard.failed("10.0.0.1", "kim", 123005 + 60000 + 15 * 60000);  // drops the old records on the way
  EXPECT_EQ(guard.lockedFor("10.0.0.1", "kim", 123005 + 60000 + 15 * 60000), 0u);
}

// Guesses spread over addresses lock the account for the guessing addresses, not for a clean
// one; the owner's login forgives the account's failures.
TEST(LoginGuard, AnAccountGuessedFromManyAddressesStaysOpenToACleanOne) {
  sx::LoginGuard guard;
  sx::LoginGuard::Lock lock;
  for (int i = 1; i <= 11; ++i) lock = guard.failed("10.0.1." + std::to_string(i), "kim", 100 + i);
  EXPECT_EQ(lock.addressMs, 0u);
  EXPECT_EQ(lock.accountMs, 1000u);
  EXPECT_EQ(guard.lockedFor("10.0.1.3", "kim", 200), 911u);
  EXPECT_EQ(guard.lockedFor("10.0.1.3", "lee", 200), 0u);
  EXPECT_EQ(guard.lockedFor("10.0.9.9", "kim", 200), 0u);
  guard.succeeded("Kim");
  EXPECT_EQ(guard.lockedFor("10.0.1.3", "kim", 200), 0u);

  sx::LoginGuardLimits small;
  small.mostRecords = 50;
  sx::LoginGuard bounded(small);
  for (int i = 0; i < 1000; ++i) bounded.failed("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250), "", i);
  EXPECT_LE(bounded.records(), 50u);
}

// Guessing through the store: 260 wrong tries in a row leave the right password refused with
// 481 from that address until the lock ends, while the owner logs in from another address.
TEST(LoginGuard, TheStoreRefusesTheRightPasswordWhileTheGuessersAddressIsLocked) {
  uint64_t clock = 1000000;
  sx::UserStore store(nullptr, [&clock] { return clock; });
  sx::UserAccount kim;
  kim.id = "kim";
  kim.passwordHash = sx::hashPassword("right");
  kim.group = "기본검색";
  ASSERT_TRUE(store.addUser(kim));
  sx::CalendarTime today;
  today.year = 2027;
  today.month = 1;
  today.day = 4;
  int days = 0;
  for (int i = 0; i < 260; ++i) {
    EXPECT_EQ(store.loginUser("kim", "guess" + std::to_string(i), "127.0.0.7", 0, days, 0, today), 481);
    clock += 4;
  }
  EXPECT_EQ(store.loginUser("nobody", "x", "127.0.0.7", 0, days, 0, today), 480);
  EXPECT_EQ(store.loginUser("kim", "right", "127.0.0.7", 0, days, 0, today), 481);
  EXPECT_EQ(store.loginUser("kim", "right", "127.0.0.8", 0, days, 0, today), 202);
  clock += 60000;
  EXPECT_EQ(store.loginUser("kim", "right", "127.0.0.7", 0, days, 0, today), 202);
}

}  // namespace
