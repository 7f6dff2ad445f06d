#include "net/socket_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/scripted_stream.h"

namespace {

std::string pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(SocketStream, SendEveryKeepsItsStallBoundAndEndsOnFailureOrStop) {
  const struct {
    const char* what;
    size_t takes, stallAt;
    uint32_t stallMs, stopAt;
    bool fail;
    sx::StreamEnd end;
    size_t delivered;
    uint32_t mostMs;  // the time the call may take
  } cases[] = {
      {"partial sends", 700, SIZE_MAX, 0, 0, false, sx::StreamEnd::Done, 50000, 200},
      {"a stall under the bound, then the rest", SIZE_MAX, 20000, 9000, 0, false, sx::StreamEnd::Done, 50000, 9100},
      {"a stall past the bound", SIZE_MAX, 20000, 30000, 0, false, sx::StreamEnd::TimedOut, 20000, 10100},
      {"a failed send", SIZE_MAX, SIZE_MAX, 0, 0, true, sx::StreamEnd::Failed, 0, 10},
      {"stopped in a stall", SIZE_MAX, 20000, 30000, 4000, false, sx::StreamEnd::Stopped, 20000, 4000},
  };
  for (const auto& c : cases) {
    sxtest::ScriptedStream peer;
    peer.takes = c.takes;
    peer.stallAt = c.stallAt;
    peer.stallMs = c.stallMs;
    peer.failSends = c.fail;
    if (c.stopAt) peer.stopAt = peer.clock + c.stopAt;
    const std::string bytes = pattern(50000);
    const uint32_t start = peer.clock;
    EXPECT_EQ(sx::sendEvery(peer, bytes.data(), bytes.size(), 10000, 4096), c.end) << c.what;
    EXPECT_EQ(peer.sent, bytes.substr(0, c.delivered)) << c.what;
    EXPECT_LE(peer.clock - start, c.mostMs) << c.what;
    if (!peer.sendSizes.empty()) {
      EXPECT_LE(*std::max_element(peer.sendSizes.begin(), peer.sendSizes.end()), 4096u) << c.what;
    }
  }
}

TEST(SocketStream, ReceiveWithinWaitsThroughShortWaitsUntilDataSilenceOrStop) {
  {
    sxtest::ScriptedStream peer;
    peer.incoming = {{2500, "late"}};
    char buffer[16];
    const sx::Received got = sx::receiveWithin(peer, buffer, sizeof buffer, 10000, 100);
    ASSERT_EQ(got.kind, sx::Received::Kind::Data);
    EXPECT_EQ(std::string(buffer, got.count), "late");
    EXPECT_EQ(peer.longestWait, 100u);
  }
  {
    sxtest::ScriptedStream peer;
    peer.end = sxtest::ScriptedStream::End::Silence;
    char buffer[16];
    const uint32_t start = peer.clock;
    EXPECT_EQ(sx::receiveWithin(peer, buffer, sizeof buffer, 10000, 100).kind, sx::Received::Kind::TimedOut);
    EXPECT_EQ(peer.clock - start, 10000u);
  }
  {
    sxtest::ScriptedStream peer;
    peer.end = sxtest::ScriptedStream::End::Silence;
    peer.stopAt = peer.clock + 450;
    char buffer[16];
    const uint32_t start = peer.clock;
    EXPECT_EQ(sx::receiveWithin(peer, buffer, sizeof buffer, 10000, 100).kind, sx::Received::Kind::TimedOut);
    EXPECT_EQ(peer.clock - start, 450u);
  }
}

}  // namespace
