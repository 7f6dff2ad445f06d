/*
 * Runs accounts through login, logout, removal and password change on in-memory lists, and checks
 * the result codes together with what each call leaves in the account. Accounts are built with a
 * real hash taken from a shared cache, and the date is passed in as a fixed day, so day counts do
 * not depend on the clock. A login reports its outcome as a code plus a days-left number, and that
 * number is what the message tests turn into text. Nonces tie the parts together: login and
 * password change both refuse one that is not newer than the last accepted.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/settings.h"
#include "net/credentials.h"
#include "serving/password_hash.h"
#include "serving/server_messages.h"
#include "serving/user_list.h"
#include "tests/support/temp_folder.h"

namespace {

// The hour is noon so that the logout test can move to 13 and get a different time on the same
// day. Fields not set here keep their defaults.
sx::CalendarTime day(int year, int month, int d) {
  sx::CalendarTime t;
  t.year = year;
  t.month = month;
  t.day = d;
  t.hour = 12;
  return t;
}

// Hashes are slow on purpose; the fixtures make each one once.
const std::string& hashOf(const std::string& password) {
  // Keyed by the plain password and kept for the whole run. Inserting into a std::map does not
  // move existing nodes, so references returned earlier stay valid.
  static std::map<std::string, std::string> made;
  auto it = made.find(password);
  // The lookup comes first because emplace evaluates its arguments even when the key exists, which
  // would pay for the slow hash each time.
  if (it == made.end()) it = made.emplace(password, sx::hashPassword(password)).first;
  return it->second;
}

// An expiryDay of 0 means the account does not expire: login then reports kNoExpiry as the days
// left.
sx::UserAccount account(const char* id, const char* password, int expiryDay = 0) {
  sx::UserAccount a;
  a.id = id;
  a.passwordHash = hashOf(password);
  a.expiryDay = expiryDay;
  a.group = "기본검색";
  return a;
}

const sx::CalendarTime kToday = day(2026, 12, 21);
// Must stay below kToday, since globals in one file are initialised in the order they are written.
const int kTodayNumber = sx::storedDayNumber(kToday);

// A nonce of 0 is a login without one: it passes the replay check and leaves the stored nonce
// alone. daysLeft is negative once the expiry day has passed.
struct LoginCase {
  const char* what;
  const char* id;
  const char* password;
  uint32_t nonce;
  int code;
  int daysLeft;
};

// Each row runs against fresh accounts whose last accepted nonce is 100, so the order of the
// checks shows: an unknown id before a nonce, a nonce before the expiry, the expiry before the password.
TEST(Login, CodesInTheirOrder) {
  // For "old" the expiry is today minus 3, so the row gives 491 and -3; with the replayed nonce
  // 100 the same account gives 401 and kNoExpiry, because the refusal comes before the expiry is
  // looked at. An expiry equal to today already counts as expired.
  const LoginCase cases[] = {
      {"unknown id", "nobody", "x", 5, 480, sx::kNoExpiry},
      {"replayed nonce, wrong password", "kim", "wrong", 100, 401, sx::kNoExpiry},
      {"older nonce", "kim", "pw", 99, 401, sx::kNoExpiry},
      {"replayed nonce on an expired account", "old", "wrong", 100, 401, sx::kNoExpiry},
      {"expired, wrong password", "old", "wrong", 0, 491, -3},
      {"expires today", "today", "pw", 0, 491, 0},
      {"wrong password", "kim", "PW", 101, 481, sx::kNoExpiry},
      {"id ignores case", "KIM", "pw", 0, 202, sx::kNoExpiry},
      {"newer nonce", "kim", "pw", 101, 202, sx::kNoExpiry},
      {"ten days left", "soon", "pw", 0, 202, 10},
  };
  for (const LoginCase& c : cases) {
    // Built anew for each row because an accepted login writes the address and possibly the nonce
    // into the account.
    sx::UserList list = {account("kim", "pw"), account("old", "pw", kTodayNumber - 3),
                         account("today", "pw", kTodayNumber), account("soon", "pw", kTodayNumber + 10)};
    for (sx::UserAccount& a : list) a.lastNonce = 100;
    // A value no row expects, so a call that failed to set the days would show, even for an
    // unknown id.
    int days = 12345;
    EXPECT_EQ(sx::loginUser(list, c.id, c.password, "127.0.0.5", c.nonce, days, 1, kToday), c.code) << c.what;
    EXPECT_EQ(days, c.daysLeft) << c.what;
    const sx::UserAccount* a = sx::findUser(list, c.id);
    if (!a) continue;
    EXPECT_EQ(a->loginAddress, c.code == 202 ? "127.0.0.5" : "") << c.what;
    // The nonce is kept only after a correct password.
    EXPECT_EQ(a->lastNonce, c.code == 202 && c.nonce ? c.nonce : 100u) << c.what;
  }
}

// A nonce must be strictly greater than the last accepted one. The first login stores it, so the
// identical second one gets 401, while got + 1 is still good after the failed attempt with "bad".
TEST(Login, SameEncryptedLoginTwiceIsRefused) {
  sx::UserList list = {account("kim", "pw")};
  uint32_t nonce = sx::credentialsNonceNow();
  std::string val = sx::encodeCredentials(nonce, "User", "kim", "Psw", "pw");
  std::string user, password;
  uint32_t got = sx::decodeCredentials(val, "User", user, "Psw", password);
  ASSERT_EQ(got, nonce);
  int days = 0;
  EXPECT_EQ(sx::loginUser(list, user, password, "127.0.0.1", got, days, 0, kToday), 202);
  EXPECT_EQ(sx::loginUser(list, user, password, "127.0.0.1", got, days, 0, kToday), 401);
  // A wrong password with a fresh nonce does not use the nonce up.
  EXPECT_EQ(sx::loginUser(list, user, "bad", "127.0.0.1", got + 1, days, 0, kToday), 481);
  EXPECT_EQ(sx::loginUser(list, user, password, "127.0.0.1", got + 1, days, 0, kToday), 202);
}

TEST(Login, AddressLookupsAndLogout) {
  sx::UserList list = {account("kim", "pw"), account("lee", "pw"), account("Kim2", "pw")};
  int days = 0;
  ASSERT_EQ(sx::loginUser(list, "lee", "pw", "127.0.0.2", 0, days, 0, kToday), 202);
  EXPECT_EQ(sx::findUserByAddress(list, "127.0.0.2")->id, "lee");
  EXPECT_EQ(sx::findUserByAddress(list, "127.0.0.20"), nullptr);
  EXPECT_EQ(sx::findUserByAddress(list, ""), nullptr);  // logged-out accounts have no address
  EXPECT_EQ(sx::findUserAt(list, "LEE", "127.0.0.2")->id, "lee");
  EXPECT_EQ(sx::findUserAt(list, "lee", ""), sx::findUser(list, "lee"));  // from anywhere
  // An empty address accepts any login address, but the account must be logged in, and kim is not.
  EXPECT_EQ(sx::findUserAt(list, "kim", ""), nullptr);
  EXPECT_EQ(sx::findUserAt(list, "lee", "127.0.0.3"), nullptr);
  sx::CalendarTime later = kToday;
  later.hour = 13;
  sx::logoutUser(*sx::findUser(list, "lee"), later);
  EXPECT_EQ(sx::findUserByAddress(list, "127.0.0.2"), nullptr);
  EXPECT_EQ(sx::findUser(list, "lee")->lastAccess, later);
  // Removal ignores case and takes one account out of three, leaving lee and Kim2 in their order.
  // The second call finds nothing even though Kim2 is still there.
  EXPECT_TRUE(sx::removeUser(list, "KIM"));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].id, "Kim2");
  EXPECT_FALSE(sx::removeUser(list, "kim"));
}

struct MessageCase {
  const char* templ;
  int days;
  const char* expected;
};

// Without a "%s", a remaining-days text goes after the message and an expired text before it. With
// one, the text replaces it, and when 30 days give no text the placeholder still disappears.
TEST(LoginMessage, DaysTextPlacedByTheTemplate) {
  const MessageCase cases[] = {
      {"환영합니다", 10, "환영합니다\r\n앞으로 10일 사용 가능합니다."},
      {"환영합니다", 30, "환영합니다"},
      {"환영합니다", sx::kNoExpiry, "환영합니다"},
      {"환영합니다", 0, "사용기한이 만료되었습니다.\r\n환영합니다"},
      {"환영합니다", -3, "사용기한이 만료된지 3일이 경과하였습니다.\r\n환영합니다"},
      {"[%s] 환영", 5, "[앞으로 5일 사용 가능합니다.] 환영"},
      {"[%s] %s 환영", 30, "[] %s 환영"},               // only the first "%s" is replaced
      {"100%d %n %s", 40, "100%d %n "},                  // never a format: other "%" stay as they are
      {"%s%s", -1, "사용기한이 만료된지 1일이 경과하였습니다.%s"},
  };
  for (const MessageCase& c : cases) {
    std::string templ = c.templ;
    EXPECT_EQ(sx::loginMessage(&templ, c.days).value_or("(none)"), c.expected) << c.templ << " " << c.days;
  }
  // No template gives no message at all, which differs from an empty one.
  EXPECT_FALSE(sx::loginMessage(nullptr, 10).has_value());
}

TEST(LoginMessage, MessagesLoadedWithTheirLineBreaks) {
  sxtest::TempFolder folder("messages");
  sx::Settings settings(folder.file("Sonarix.INI"));
  // Read before anything is written, so both texts come from the built-in defaults.
  sx::ServerMessages defaults = sx::loadServerMessages(settings);
  EXPECT_EQ(defaults.serverMsg, sx::kDefaultServerMsg);
  EXPECT_EQ(defaults.expiredLicenseMsg, sx::kDefaultExpiredLicenseMsg);
  ASSERT_TRUE(settings.writeText("Config", "ServerMsg", "첫줄\\n둘째 줄 %s\\"));
  ASSERT_TRUE(settings.writeText("Config", "ExpiredLicenseMsg", std::string(5000, 'x')));
  sx::ServerMessages read = sx::loadServerMessages(settings);
  // The stored backslash and "n" become CR LF, while the single backslash at the end starts no
  // escape and is kept.
  EXPECT_EQ(read.serverMsg, "첫줄\r\n둘째 줄 %s\\");
  EXPECT_EQ(read.expiredLicenseMsg, std::string(sx::kServerMessageLimit, 'x'));
  EXPECT_EQ(sx::loginMessage(&read.serverMsg, 3).value(), "첫줄\r\n둘째 줄 앞으로 3일 사용 가능합니다.\\");
}

struct PasswordCase {
  const char* what;
  std::string query;
  int code;
  const char* passwordAfter;
};

// The new password is percent-decoded and then cut: 18 characters go in and the first 15 are
// stored. A missing and an empty new password are both 400.
TEST(ChangePassword, PlainAndEncryptedQueries) {
  const uint32_t now = sx::credentialsNonceNow();
  const PasswordCase cases[] = {
      {"plain", "OldPsw=old&NewPsw=new%21pass", 200, "new!pass"},
      {"wrong old", "OldPsw=bad&NewPsw=new", 481, "old"},
      {"no new", "OldPsw=old", 400, "old"},
      {"empty new", "OldPsw=old&NewPsw=", 400, "old"},
      {"cut to 15", "OldPsw=old&NewPsw=0123456789abcdefgh", 200, "0123456789abcde"},
      {"encrypted", "Val=" + sx::encodeCredentials(now, "OldPsw", "old", "NewPsw", "새암호"), 200, "새암호"},
      {"replayed", "Val=" + sx::encodeCredentials(50, "OldPsw", "old", "NewPsw", "x"), 401, "old"},
      {"encrypted, wrong old", "Val=" + sx::encodeCredentials(now, "OldPsw", "bad", "NewPsw", "x"), 481, "old"},
  };
  for (const PasswordCase& c : cases) {
    sx::UserAccount a = account("kim", "old");
    // Makes 50 the last accepted nonce, so the row encoded with 50 is a replay and those encoded
    // with the current nonce are newer.
    a.lastNonce = 50;
    EXPECT_EQ(sx::changePassword(a, c.query), c.code) << c.what;
    // Checked on refusals too, where the old password must still match.
    EXPECT_TRUE(sx::passwordMatches(a.passwordHash, c.passwordAfter)) << c.what;
  }
}

}  // namespace
