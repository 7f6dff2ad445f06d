/*
 * Checks how connections are admitted under two caps, one on the total served and one per client
 * address. The pure decision is tried on plain counts first, then a gate is filled, drained and
 * given new caps, with its counts read between steps. The steps share one gate, so their order
 * matters. Last comes the reply text for a full server.
 */
#include "httpfs/connection_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serving/server_settings.h"

namespace {

TEST(ConnectionGate, CapsInAllAndPerAddressDecide) {
  // A cap is the highest count allowed, so a newcomer is refused once the count equals it: 255 of
  // 256 still gets in, 256 does not.
  const struct {
    int most, perAddress, served, fromAddress;
    sx::Admission admission;
  } cases[] = {
      {256, 32, 0, 0, sx::Admission::Served},
      {256, 32, 255, 31, sx::Admission::Served},
      {256, 32, 256, 0, sx::Admission::ServerFull},
      {256, 32, 100, 32, sx::Admission::AddressFull},
      {256, 32, 256, 32, sx::Admission::ServerFull},  // the server's cap is told first
      {1, 1, 0, 0, sx::Admission::Served},
      {1, 1, 1, 1, sx::Admission::ServerFull},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sx::admitConnection({c.most, c.perAddress}, c.served, c.fromAddress), c.admission)
        << c.most << " " << c.perAddress << " " << c.served << " " << c.fromAddress;
  // The defaults, and where a stored setting has them.
  const sx::ServerSettings settings = sx::serverSettings();
  EXPECT_EQ(settings.mostConnections, 256);
  EXPECT_EQ(settings.mostConnectionsPerAddress, 32);
  const sx::ConnectionCaps caps;
  EXPECT_EQ(caps.most, 256);
  EXPECT_EQ(caps.mostPerAddress, 32);
}

// Passes hold the places until they end, moved or not; an ended connection frees its place.
TEST(ConnectionGate, PassesHoldTheirPlacesUntilTheyEnd) {
  sx::ConnectionGate gate({5, 3});
  std::vector<sx::ConnectionPass> held;
  sx::Admission admission = sx::Admission::Served;
  for (int i = 0; i < 3; ++i) held.push_back(gate.enter("127.0.0.2"));
  EXPECT_FALSE(gate.enter("127.0.0.2", &admission).held());
  EXPECT_EQ(admission, sx::Admission::AddressFull);
  held.push_back(gate.enter("127.0.0.3"));
  held.push_back(gate.enter("127.0.0.4"));
  // Three, one and one places make five, and this address holds none, so only the total cap can
  // refuse it.
  EXPECT_FALSE(gate.enter("127.0.0.5", &admission).held());
  EXPECT_EQ(admission, sx::Admission::ServerFull);
  EXPECT_EQ(gate.served(), 5);
  EXPECT_EQ(gate.servedFrom("127.0.0.2"), 3);

  sx::ConnectionPass moved = std::move(held[0]);
  // Erasing the moved-from pass shifts the later ones down by move assignment; neither may free a
  // place, so the count stays five.
  held.erase(held.begin());
  EXPECT_EQ(gate.served(), 5);
  moved.release();
  EXPECT_EQ(gate.servedFrom("127.0.0.2"), 2);
  EXPECT_TRUE(gate.enter("127.0.0.2", &admission).held());  // given back at once, at the end of the statement
  EXPECT_EQ(admission, sx::Admission::Served);
  held.clear();
  EXPECT_EQ(gate.served(), 0);
  EXPECT_EQ(gate.servedFrom("127.0.0.3"), 0);
  gate.setCaps({1, 1});
  // The named pass keeps the only place taken while the next address asks.
  sx::ConnectionPass one = gate.enter("127.0.0.9");
  EXPECT_TRUE(one.held());
  EXPECT_FALSE(gate.enter("127.0.0.8").held());
}

TEST(ConnectionGate, TheBusyReplyIsTheServersOwnWithAKoreanText) {
  const std::string reply = sx::serverFullReply("Mon, 04 Jan 2027 13:00:00 GMT");
  EXPECT_TRUE(reply.starts_with("HTTP/1.0 488 Internal Busy\r\n")) << reply;
  const size_t end = reply.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(reply.substr(end + 4).find("접속자가 너무 많습니다"), 0u) << reply;
}

}  // namespace
