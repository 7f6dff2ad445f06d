/*
 * Tests the account store: logins, quotas, import and saving under many threads, the ending of
 * sessions with their account, refusal of accounts that could not be stored, expiry and password
 * changes. Tests build accounts with a shared helper and pass a fixed date, so no result depends
 * on the clock. What was saved is checked by loading it into a second, empty store.
 */
#include "serving/user_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "serving/password_hash.h"
#include "serving/session_registry.h"
#include "tests/support/temp_folder.h"

namespace {

sx::CalendarTime today() {
  sx::CalendarTime t;
  t.year = 2026;
  t.month = 12;
  t.day = 21;
  return t;
}

// Makes the smallest account the store accepts, provided id and hash are valid; tests change
// single fields from there.
sx::UserAccount account(const std::string& id, const std::string& hash) {
  sx::UserAccount a;
  a.id = id;
  a.passwordHash = hash;
  a.group = "기본검색";
  return a;
}

TEST(UserStore, ManyThreadsWhileAnImportReplaces) {
  sxtest::TempFolder folder("users");
  sx::Settings settings(folder.file("Sonarix.INI"));
  sx::Settings importFile(folder.file("import.ini"));
  const std::string hash = sx::hashPassword("pw");

  // The import file is written by a store of its own, so it has the form loadUsers expects.
  sx::UserStore source;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(source.addUser(account("imp" + std::to_string(i), hash)));
  ASSERT_TRUE(source.saveUsers(importFile));

  sx::UserStore store;
  // Four quota threads with 50 tries each make 200 attempts on 37 downloads, so they compete well
  // past the limit.
  constexpr int kLoginThreads = 6, kLogins = 8, kQuotaThreads = 4, kTries = 50, kLimit = 37;
  for (int t = 0; t < kLoginThreads; ++t) ASSERT_TRUE(store.addUser(account("user" + std::to_string(t), hash)));
  sx::UserAccount quota = account("quota", hash);
  quota.protectedFolders = {{sx::kFolderDenyDownload, kLimit, kLimit, "D:\\MP3"}};
  ASSERT_TRUE(store.addUser(quota));

  std::atomic<int> logins{0}, downloads{0}, imported{0}, saveFailures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kLoginThreads; ++t) {
    // t is captured by value because the loop changes it while the thread runs; the rest is shared
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      std::string id = "user" + std::to_string(t);
      for (int i = 0; i < kLogins; ++i) {
        int days = 0;
        std::string address = "127.0.0." + std::to_string(t + 1);
        if (store.loginUser(id, "pw", address, static_cast<uint32_t>(i + 1), days, 0, today()) == 202) ++logins;
      }
    });
  }
  for (int t = 0; t < kQuotaThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kTries; ++i) {
        sx::FolderDecision d = store.folderRules("quota", "D:\\MP3\\b.mp3", false, false, "mp3");
        // Another thread may take the last download between the two calls, so only a successful
        // consumeQuota counts, not the earlier decision.
        if (d.denied == 0 && store.consumeQuota("quota", d, "D:\\MP3\\b.mp3")) ++downloads;
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      // Both threads save to the same settings, so saves overlap each other as well as the logins
      // and the import.
      for (int i = 0; i < 10; ++i) saveFailures += store.saveUsers(settings) ? 0 : 1;
    });
  }
  threads.emplace_back([&] {
    // loadUsers returns how many accounts it added: 10 the first time, then 0 four times. The
    // accounts already in the store stay.
    for (int i = 0; i < 5; ++i) imported += store.loadUsers(importFile, true);
  });
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(logins.load(), kLoginThreads * kLogins);
  EXPECT_EQ(downloads.load(), kLimit);  // never one more than the month allows
  EXPECT_EQ(imported.load(), 10);      // later imports replace and add nothing
  EXPECT_EQ(saveFailures.load(), 0);
  EXPECT_EQ(store.size(), static_cast<size_t>(kLoginThreads + 1 + 10));
  EXPECT_EQ(store.findUser("quota")->protectedFolders[0].remaining, 0);

  // The last save holds the final list.
  ASSERT_TRUE(store.saveUsers(settings));
  sx::UserStore again;
  EXPECT_EQ(again.loadUsers(settings, false), kLoginThreads + 1 + 10);
  EXPECT_EQ(again.findUser("quota")->protectedFolders[0].remaining, 0);
  // Thread 3 logged in from 127.0.0. plus 3 + 1; the address must survive saving and loading.
  EXPECT_EQ(again.findUser("user3")->loginAddress, "127.0.0.4");
}

TEST(UserStore, RemovingAnAccountEndsItsSessions) {
  // Declared before the store that is given its address, so it is destroyed after it.
  sx::SessionRegistry sessions;
  sx::UserStore store(&sessions);
  const std::string hash = sx::hashPassword("pw");
  ASSERT_TRUE(store.addUser(account("kim", hash)));
  ASSERT_TRUE(store.addUser(account("lee", hash)));
  EXPECT_FALSE(store.addUser(account("KIM", hash)));   // ids ignore case
  std::atomic<int> kimEnded{0}, leeEnded{0};
  int first = sessions.add("kim", [&] { ++kimEnded; });
  sessions.add("Kim", [&] { ++kimEnded; });
  sessions.add("lee", [&] { ++leeEnded; });
  sessions.remove(first);  // that one ended by itself
  sessions.add("kim", [&] { ++kimEnded; });

  EXPECT_TRUE(store.removeUser("KIM"));
  // Three sessions were added under this id in differing case; the one removed beforehand must not
  // be called, which leaves two.
  EXPECT_EQ(kimEnded.load(), 2);
  EXPECT_EQ(leeEnded.load(), 0);
  EXPECT_FALSE(store.findUser("kim").has_value());
  // A second removal finds no account and must not run the callbacks again.
  EXPECT_FALSE(store.removeUser("kim"));
  EXPECT_EQ(kimEnded.load(), 2);
}

TEST(UserStore, RefusesAccountsItCouldNotStore) {
  const std::string hash = sx::hashPassword("pw");
  // Starts from a valid account and changes one thing, so a refusal can only come from that
  // change.
  auto with = [&](auto change) {
    sx::UserAccount a = account("kim", hash);
    change(a);
    return a;
  };
  // A space, quote or line break would upset the stored line. Paths must already be in the form
  // the parsers produce: the store refuses d:/mp3, or a share without its final backslash, instead
  // of tidying it.
  const sx::UserAccount refused[] = {
      account("a b", hash),
      account("kim", "plain"),
      with([](sx::UserAccount& a) { a.group = "say \"hi\""; }),
      with([](sx::UserAccount& a) { a.description = "line\r\nbreak"; }),
      with([](sx::UserAccount& a) { a.protectedFolders = {{sx::kFolderDenyPlay, 0, 0, "D:\\MP3\\..\\x"}}; }),
      with([](sx::UserAccount& a) { a.protectedFolders = {{sx::kFolderDenyPlay, 0, 0, "d:/mp3"}}; }),
      with([](sx::UserAccount& a) { a.ftpShares = {{sx::kFtpDownload, {}, "a|b", "D:\\MP3\\"}}; }),
      with([](sx::UserAccount& a) { a.ftpShares = {{sx::kFtpDownload, {}, "songs", "D:\\MP3"}}; }),
  };
  sx::UserStore store;
  for (const sx::UserAccount& a : refused) EXPECT_FALSE(store.addUser(a)) << a.id << " " << a.group;
  EXPECT_EQ(store.size(), 0u);
  sx::UserAccount good = with([](sx::UserAccount& a) {
    a.group = "내 가요";
    a.protectedFolders = {{sx::kFolderDenyPlay, 0, 0, "D:\\MP3"}};
    a.ftpShares = {{sx::kFtpDownload, {}, "songs", "D:\\MP3\\"}};
  });
  EXPECT_TRUE(store.addUser(good));
  good.group = "say \"hi\"";
  // A refused update must leave the stored account as it was; good is only the test's own copy.
  EXPECT_FALSE(store.updateUser(good));
  EXPECT_EQ(store.findUser("kim")->group, "내 가요");
}

TEST(UserStore, ExpiryCheckedAtEveryRequestLookup) {
  sx::UserStore store;
  const std::string hash = sx::hashPassword("pw");
  sx::UserAccount a = account("kim", hash);
  // The expiry day itself no longer counts: with day 22 stored, the account has one day left on
  // the 21st and is unusable on the 22nd.
  a.expiryDay = sx::storedDayNumber(today()) + 1;
  ASSERT_TRUE(store.addUser(a));
  int days = 0;
  // The login records the address that the lookups below search by.
  ASSERT_EQ(store.loginUser("kim", "pw", "127.0.0.9", 0, days, 0, today()), 202);
  EXPECT_EQ(days, 1);
  sx::CalendarTime tomorrow = today();
  tomorrow.day = 22;
  EXPECT_TRUE(store.findUserAt("kim", "127.0.0.9", today()).has_value());
  EXPECT_TRUE(store.findUserByAddress("127.0.0.9", today()).has_value());
  // Still logged in the next day, but no longer usable.
  EXPECT_FALSE(store.findUserAt("kim", "127.0.0.9", tomorrow).has_value());
  EXPECT_FALSE(store.findUserByAddress("127.0.0.9", tomorrow).has_value());
  EXPECT_FALSE(store.accountUsable("kim", tomorrow));
  EXPECT_TRUE(store.findUser("kim").has_value());  // the administration window still sees it
}

TEST(UserStore, PasswordChangeIsSaved) {
  sxtest::TempFolder folder("users");
  sx::Settings settings(folder.file("Sonarix.INI"));
  sx::UserStore store;
  ASSERT_TRUE(store.addUser(account("kim", sx::hashPassword("old"))));
  EXPECT_EQ(store.changePassword("nobody", "OldPsw=old&NewPsw=new", settings), 480);
  // No saveUsers call follows, so the reload below succeeds only if changePassword wrote the
  // account itself.
  EXPECT_EQ(store.changePassword("kim", "OldPsw=old&NewPsw=new", settings), 200);
  sx::UserStore reloaded;
  ASSERT_EQ(reloaded.loadUsers(settings, false), 1);
  int days = 0;
  EXPECT_EQ(reloaded.loginUser("kim", "new", "127.0.0.1", 0, days, 0, today()), 202);
  // The old password must fail with 481, which shows that the new one replaced it.
  EXPECT_EQ(reloaded.loginUser("kim", "old", "127.0.0.1", 0, days, 0, today()), 481);
}

}  // namespace
