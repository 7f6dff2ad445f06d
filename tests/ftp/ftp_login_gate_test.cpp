#include "ftp/ftp_login_gate.h"

#include <gtest/gtest.h>

namespace {

// Connections that never log in hold only their address's few places; logging in or ending
// gives the place back, and a logged-in connection that goes back to waiting counts again.
TEST(FtpLoginGate, EachAddressWaitsWithOnlyAFewConnections) {
  sx::FtpLoginGate gate(3);
  constexpr uint32_t kSilent = 0x0200007F, kOther = 0x0100007F;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(gate.enter(kSilent)) << i;
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(gate.enter(kSilent)) << i;
  EXPECT_EQ(gate.waitingFrom(kSilent), 3);
  ASSERT_TRUE(gate.enter(kOther));
  {
    sx::FtpLoginTicket ticket(gate, kOther);
    ticket.follow(false);
    EXPECT_EQ(gate.waitingFrom(kOther), 1);
    ticket.follow(true);  // logged in
    EXPECT_EQ(gate.waitingFrom(kOther), 0);
    ticket.follow(true);
    EXPECT_EQ(gate.waitingFrom(kOther), 0);
    ticket.follow(false);  // REIN
    EXPECT_EQ(gate.waitingFrom(kOther), 1);
  }
  EXPECT_EQ(gate.waitingFrom(kOther), 0);
  {
    sx::FtpLoginTicket ticket(gate, kSilent);  // one of the three ends without a login
  }
  EXPECT_EQ(gate.waitingFrom(kSilent), 2);
  EXPECT_TRUE(gate.enter(kSilent));
  EXPECT_FALSE(gate.enter(kSilent));
}

}  // namespace
