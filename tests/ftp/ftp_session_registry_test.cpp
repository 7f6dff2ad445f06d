// FTP sessions in the session registry as the server keeps them: after every control line the
// connection's hold follows the account it is logged in as, so deleting or expiring an account
// ends exactly the connections logged in as it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ftp/ftp_session.h"
#include "serving/password_hash.h"
#include "serving/session_registry.h"
#include "serving/user_account.h"
#include "serving/user_store.h"

namespace {

const sx::CalendarTime kToday{2026, 12, 21};

struct Connection {
  Connection(sx::SessionRegistry& registry, int& endedCount)
      : hold(registry, [this, &endedCount] {
          ++ended;
          ++endedCount;
        }) {}
  sx::FtpSession session;
  int ended = 0;
  sx::SessionHold hold;
};

class FtpSessionRegistry : public ::testing::Test {
 protected:
  FtpSessionRegistry() {
    const std::string hash = sx::hashPassword("pw");
    for (const char* id : {"kim", "lee", "park"}) {
      sx::UserAccount a;
      a.id = id;
      a.passwordHash = hash;
      a.group = "기본검색";
      a.rights = sx::kRightFtp;
      EXPECT_TRUE(users_.addUser(a)) << id;
    }
  }

  Connection& open() {
    connections_.push_back(std::make_unique<Connection>(sessions_, endedCount_));
    return *connections_.back();
  }
  // One control line as the server runs it.
  void line(Connection& c, std::string_view text) {
    sx::executeFtpLine(c.session, context_, text);
    c.hold.follow(sx::ftpLoggedIn(c.session) ? std::string_view(c.session.user) : std::string_view());
  }
  void login(Connection& c, const char* id) {
    line(c, std::string("USER ") + id);
    line(c, "PASS pw");
  }

  sx::SessionRegistry sessions_;
  sx::UserStore users_{&sessions_};
  sx::FtpContext context_{users_, kToday};
  int endedCount_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
};

TEST_F(FtpSessionRegistry, DeletingAnAccountEndsOnlyItsLoggedInConnections) {
  Connection& kim1 = open();
  Connection& kim2 = open();
  Connection& lee = open();
  Connection& waiting = open();  // named kim, no password yet
  Connection& movedAway = open();
  Connection& reinitialised = open();
  login(kim1, "kim");
  login(kim2, "KIM");
  login(lee, "lee");
  line(waiting, "USER kim");
  login(movedAway, "kim");
  login(movedAway, "park");  // logged in again as another account
  login(reinitialised, "kim");
  line(reinitialised, "REIN");
  line(kim1, "NOOP");  // a later line keeps the one registration
  EXPECT_EQ(sessions_.count("kim"), 2);
  EXPECT_EQ(sessions_.count("park"), 1);

  EXPECT_TRUE(users_.removeUser("kim"));
  EXPECT_EQ(kim1.ended, 1);
  EXPECT_EQ(kim2.ended, 1);
  EXPECT_EQ(endedCount_, 2) << "lee, the one without a password yet, park and the reinitialised one go on";

  // A connection that ended on its own is no longer asked.
  connections_.erase(connections_.begin() + 2);  // lee's
  EXPECT_EQ(sessions_.count("lee"), 0);
  EXPECT_TRUE(users_.removeUser("lee"));
  EXPECT_EQ(endedCount_, 2);
}

TEST_F(FtpSessionRegistry, ExpiringAnAccountEndsItsConnectionsAtTheNextSweep) {
  Connection& kim = open();
  Connection& lee = open();
  login(kim, "kim");
  login(lee, "lee");
  EXPECT_EQ(users_.endUnusableSessions(kToday), 0);

  sx::UserAccount edited = *users_.findUser("lee");
  edited.expiryDay = sx::storedDayNumber(kToday);  // "days left" 0: it stops working today
  ASSERT_TRUE(users_.updateUser(edited));
  EXPECT_EQ(users_.endUnusableSessions(kToday), 1);
  EXPECT_EQ(lee.ended, 1);
  EXPECT_EQ(kim.ended, 0);

  edited = *users_.findUser("kim");
  edited.expiryDay = sx::storedDayNumber(sx::CalendarTime{2026, 12, 22});
  ASSERT_TRUE(users_.updateUser(edited));
  EXPECT_EQ(users_.endUnusableSessions(kToday), 1) << "lee's connection has not gone yet";
  EXPECT_EQ(kim.ended, 0) << "kim's account runs until tomorrow";
  EXPECT_EQ(users_.endUnusableSessions(sx::CalendarTime{2026, 12, 22}), 2);
  EXPECT_EQ(kim.ended, 1);
}

}  // namespace
