#include "httpfs/body_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "httpfs/connection_store.h"

namespace {

// A client on a simulated clock: sends take no time, waits and sleeps move the clock.
class ScriptedClient : public sx::BodyPort {
 public:
  explicit ScriptedClient(std::string data) : file(std::move(data)) {}

  std::string file;
  uint32_t clock = 5000;
  size_t takes = SIZE_MAX;      // bytes taken per send
  int refuseEvery = 0;          // every n-th send would block
  bool stalled = false;         // takes nothing at all
  uint32_t pauseFrom = 0, pauseTo = 0;  // takes nothing while the clock is in [from, to)
  size_t pauseAtBytes = 0;              // else a pause of pauseForMs once this much was taken
  uint32_t pauseForMs = 0;
  bool failSend = false;
  int64_t failReadFrom = -1;
  uint32_t stopAt = 0;          // clock at which the stop flag is set (0 = never)
  std::string received;
  uint32_t msPerSend = 0;       // how long each accepted send takes
  std::vector<std::pair<uint32_t, size_t>> sends;  // clock and bytes received after each send
  std::vector<size_t> reads;    // the sizes asked for
  uint32_t longestWait = 0;
  int waits = 0;
  std::vector<size_t> readsAtRelease;  // how many reads were asked for when the port was told to let go

  std::optional<std::span<const char>> fetch(uint64_t position, size_t size, std::vector<char>& buffer) override {
    reads.push_back(size);
    if (failReadFrom >= 0 && static_cast<int64_t>(position) >= failReadFrom) return std::nullopt;
    if (position >= file.size()) return std::span<const char>();
    const size_t n = std::min(size, file.size() - static_cast<size_t>(position));
    sx::fitBuffer(buffer, size);
    file.copy(buffer.data(), n, static_cast<size_t>(position));
    return std::span<const char>(buffer.data(), n);
  }
  sx::SendAttempt send(const char* bytes, size_t size) override {
    if (failSend) return {sx::SendAttempt::Kind::Failed, 0};
    if (stalled || (refuseEvery && ++attempts_ % refuseEvery == 0)) return {sx::SendAttempt::Kind::WouldBlock, 0};
    if (pauseAtBytes && received.size() >= pauseAtBytes) {
      pauseFrom = clock;
      pauseTo = clock + pauseForMs;
      pauseAtBytes = 0;
    }
    if (clock >= pauseFrom && clock < pauseTo) return {sx::SendAttempt::Kind::WouldBlock, 0};
    const size_t n = std::min(size, takes);
    clock += msPerSend;
    received.append(bytes, n);
    sends.emplace_back(clock, received.size());
    return {sx::SendAttempt::Kind::Sent, n};
  }
  void waitWritable(uint32_t ms) override {
    clock += ms;
    longestWait = std::max(longestWait, ms);
    ++waits;
  }
  void sleep(uint32_t ms) override { clock += ms; }
  uint32_t ticks() override { return clock; }
  bool stopRequested() override { return stopAt != 0 && clock >= stopAt; }
  void release() override { readsAtRelease.push_back(reads.size()); }

 private:
  int attempts_ = 0;
};

std::string randomBytes(size_t n) {
  std::mt19937 random(15);
  std::string bytes(n, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

struct Transfer {
  sx::HttpConnection connection;
  sx::SendBudget budget;
  sx::BodyPlan plan;
  std::vector<char> chunk;
  uint64_t end = 0;  // a range's end; 0 = the file's

  int run(ScriptedClient& client) {
    plan.size = end != 0 ? end : client.file.size();
    plan.start = client.clock;
    plan.budget = &budget;
    ++client.clock;  // the header went out first
    return sx::sendBody(connection, client, plan, chunk);
  }
};

TEST(BodySender, DeliversTheFileFromItsPositionThroughPartialAndRefusedSends) {
  ScriptedClient client(randomBytes(250000));
  client.takes = 7000;
  client.refuseEvery = 3;
  Transfer t;
  t.plan.position = 1234;
  EXPECT_EQ(t.run(client), sx::kStatusSent);
  EXPECT_TRUE(client.received == client.file.substr(1234));
  EXPECT_EQ(t.connection.progress, 10000);
  EXPECT_GT(client.waits, 0);
  EXPECT_LE(client.longestWait, sx::kSendWaitMs);
}

TEST(BodySender, AClosedRangeEndsAtItsLastByteNotAtTheFilesEnd) {
  ScriptedClient client(randomBytes(250000));
  client.takes = 7000;
  Transfer t;
  t.plan.position = 1000;
  t.end = 150001;
  EXPECT_EQ(t.run(client), sx::kStatusSent);
  EXPECT_TRUE(client.received == client.file.substr(1000, 149001));
  EXPECT_EQ(t.connection.progress, 10000);
  for (size_t asked : client.reads) EXPECT_LE(asked, 149001u);
}

// Doubling from 100000 takes 1,500,000 bytes up to the read of 800000, so the 3,000,000 byte file
// is long enough to reach the cap of 1000000. At 100 ms per 100000 bytes, 50 ms are worth 50000,
// below the floor, so the size stays put. A throttled transfer keeps it too, even at 50000 bytes
// per ms.
TEST(BodySender, ReadsGrowForAFastClientAndStaySmallForASlowOrThrottledOne) {
  const struct {
    const char* name;
    uint32_t msPerSend;
    int limit;
    size_t largest;
  } cases[] = {
      {"fast client", 0, 0, 1000000},
      {"client taking 1 MB/s", 100, 0, 100000},
      {"throttled", 0, 50000, 100000},
  };
  for (const auto& c : cases) {
    ScriptedClient client(randomBytes(3000000));
    client.msPerSend = c.msPerSend;
    Transfer t;
    t.plan.mostChunk = 1000000;
    t.plan.globalLimit = c.limit;
    t.budget.start = client.clock;
    ASSERT_EQ(t.run(client), sx::kStatusSent) << c.name;
    EXPECT_TRUE(client.received == client.file) << c.name;
    EXPECT_EQ(client.reads.front(), 100000u) << c.name;
    EXPECT_EQ(*std::max_element(client.reads.begin(), client.reads.end()), c.largest) << c.name;
  }
  // The pace of 50 ms, at most double, within the bounds.
  EXPECT_EQ(sx::nextChunkSize(100000, 0, 0, 100000, 4000000), 200000u);
  EXPECT_EQ(sx::nextChunkSize(3000000, 90000000, 1000, 100000, 4000000), 4000000u);
  // 16 bytes per ms make 800 bytes in 50 ms. The size falls to the lower bound in one step, since
  // only growth is held to a factor of two.
  EXPECT_EQ(sx::nextChunkSize(4000000, 16000, 1000, 100000, 4000000), 100000u);
  EXPECT_EQ(sx::nextChunkSize(400000, 5000000, 1000, 100000, 4000000), 250000u);
}

// At 50 bytes per ms the 30,000 bytes need 600 ms, hence 500 to 700. The unthrottled rows take
// just the 1 ms that run() adds, so a single wait would fail them. Share lists, and play without
// an own limit, ignore the global limit and stay out of the shared count.
TEST(BodySender, LimitsHoldTheirBudgetAndUnthrottledTransfersNeverWait) {
  const struct {
    const char* name;
    int ownLimit, globalLimit, shareLists;
    bool play;
    uint32_t fewestMs, mostMs;  // the time the 30,000 bytes take
    bool global;                // counted in the shared budget
  } cases[] = {
      {"own limit", 50, 0, 0, false, 500, 700, false},
      {"global limit", 0, 50, 0, false, 500, 700, true},
      {"own limit in play", 50, 0, 0, true, 500, 700, false},
      {"play without own limit", 0, 50, 0, true, 1, 1, false},
      {"share list", 50, 50, 1, false, 1, 1, false},
      {"no limit", 0, 0, 0, false, 1, 1, true},
  };
  for (const auto& c : cases) {
    ScriptedClient client(randomBytes(30000));
    Transfer t;
    t.connection.speedLimit = c.ownLimit;
    t.connection.shareListCount = c.shareLists;
    t.plan.play = c.play;
    t.plan.globalLimit = c.globalLimit;
    t.budget.start = client.clock;
    const uint32_t start = client.clock;
    ASSERT_EQ(t.run(client), sx::kStatusSent) << c.name;
    EXPECT_TRUE(client.received == client.file) << c.name;
    const uint32_t took = client.clock - start;
    EXPECT_GE(took, c.fewestMs) << c.name;
    EXPECT_LE(took, c.mostMs) << c.name;
    const int limit = c.ownLimit ? c.ownLimit : c.globalLimit;
    if (c.mostMs > 1) {
      // Checks the pace along the way and not just the total time: 100 ms after the start, at most
      // 5,000 bytes may have gone out.
      for (const auto& [at, total] : client.sends)
        EXPECT_LE(total, static_cast<size_t>(at - start) * limit) << c.name << " at " << at - start;
    }
    EXPECT_EQ(t.budget.sent, c.global ? 30000u : 0u) << c.name;
  }
}

// A connection that ended meanwhile reset the shared budget (start 0): the global limit holds.
TEST(BodySender, AGlobalLimitHoldsAfterTheBudgetWasReset) {
  ScriptedClient client(randomBytes(30000));
  Transfer t;
  t.plan.globalLimit = 50;
  const uint32_t start = client.clock;
  ASSERT_EQ(t.run(client), sx::kStatusSent);
  EXPECT_TRUE(client.received == client.file);
  EXPECT_GE(client.clock - start, 500u);
  // Counted from a start of 0, a clock of about 5000 ms would already allow 250,000 bytes and the
  // file would go out at once, so the sender has to set a new start.
  EXPECT_NE(t.budget.start, 0u);
}

// Another download kept the shared budget alive for a minute while it sent little: the idle
// minute is not saved up, so the next download still keeps to the limit after its first second.
TEST(BodySender, AnIdleMinuteOfTheSharedBudgetIsNotSavedUp) {
  ScriptedClient client(randomBytes(250000));
  Transfer t;
  t.plan.globalLimit = 50;
  t.budget.start = client.clock - 60000;
  t.budget.sent = 1000;
  const uint32_t start = client.clock;
  ASSERT_EQ(t.run(client), sx::kStatusSent);
  EXPECT_TRUE(client.received == client.file);
  EXPECT_GE(client.clock - start, (250000 - 50 * 1000) / 50 - 200);
}

// At 1 byte per ms a billion bytes of debt would block the transfer for days. Instead 100 bytes go
// out after 9,900 ms, then 100 more and the last 50 at the same distance; the extra 1 in 9901 is
// the millisecond from run().
TEST(BodySender, AnOverspentBudgetStillLetsASmallPieceOutEveryTenSeconds) {
  ScriptedClient client(randomBytes(250));
  Transfer t;
  t.plan.globalLimit = 1;
  t.budget.start = client.clock;
  t.budget.sent = 1000000000;
  const uint32_t start = client.clock;
  EXPECT_EQ(t.run(client), sx::kStatusSent);
  ASSERT_EQ(client.sends.size(), 3u);
  EXPECT_EQ(client.sends[0], std::make_pair(start + 9901, size_t{100}));
  EXPECT_EQ(client.sends[1], std::make_pair(start + 19801, size_t{200}));
  EXPECT_EQ(client.sends[2], std::make_pair(start + 29701, size_t{250}));
}

TEST(BodySender, EndsOnTheStopFlagAReadErrorOrALostClient) {
  const struct {
    const char* name;
    bool stalled, failSend;
    int64_t failReadFrom;
    uint32_t stopAfter;
    int status;
    size_t received;
  } cases[] = {
      {"stalled client, then the stop flag", true, false, -1, 1000, sx::kStatusCancelled, 0},
      {"read error in the second chunk", false, false, 100000, 0, sx::kStatusReadError, 100000},
      {"lost client", false, true, -1, 0, sx::kStatusClosed, 0},
  };
  for (const auto& c : cases) {
    ScriptedClient client(randomBytes(250000));
    client.stalled = c.stalled;
    client.failSend = c.failSend;
    client.failReadFrom = c.failReadFrom;
    // Left at 0 for the other rows, because adding a stopAfter of 0 would raise the flag at the
    // current clock.
    if (c.stopAfter) client.stopAt = client.clock + c.stopAfter;
    Transfer t;
    EXPECT_EQ(t.run(client), c.status) << c.name;
    EXPECT_EQ(client.received.size(), c.received) << c.name;
    // A client that takes nothing is waited for in bounded steps, so the flag is seen at once.
    if (c.stopAfter) {
      EXPECT_LE(client.longestWait, sx::kSendWaitMs) << c.name;
      // The flag can come up in the middle of a wait, so the clock may pass stopAt by one wait at
      // most.
      EXPECT_LE(client.clock, client.stopAt + sx::kSendWaitMs) << c.name;
    }
  }
}

// A reader that takes nothing holds its thread and buffers only for the stall bound; a pause
// shorter than it and slow pacing (which waits on its own account) go on to the end.
TEST(BodySender, AClientThatTakesNothingForTheStallBoundIsCutButPacingIsNot) {
  const struct {
    const char* name;
    bool stalled;
    uint32_t pauseAfter, pauseFor;  // after the start, on the simulated clock
    int ownLimit, globalLimit;
    bool overspent;  // the shared budget is used up: pieces of 100 bytes every ten seconds
    size_t size;
    int status;
    uint32_t fewestMs, mostMs;
  } cases[] = {
      {"reads nothing at all", true, 0, 0, 0, 0, false, 250000, sx::kStatusClosed, 60000, 60000 + sx::kSendWaitMs},
      {"stops reading midway", false, 1, 1000000, 0, 0, false, 250000, sx::kStatusClosed, 60000, 60001 + sx::kSendWaitMs},
      {"pauses 59 s", false, 1, 59000, 0, 0, false, 250000, sx::kStatusSent, 59000, 60000},
      {"own limit, 100 s long", false, 0, 0, 1, 0, false, 100000, sx::kStatusSent, 99000, 101000},
      {"overspent budget, 70 s long", false, 0, 0, 0, 1, true, 700, sx::kStatusSent, 69000, 70000},
      {"own limit, then a 59 s pause", false, 20000, 59000, 5, 0, false, 400000, sx::kStatusSent, 80000, 90000},
  };
  for (const auto& c : cases) {
    ScriptedClient client(randomBytes(c.size));
    client.takes = 1000;
    client.stalled = c.stalled;
    const uint32_t start = client.clock;
    client.stopAt = start + 600000;  // ten minutes end a loop that never gives up
    if (c.pauseFor) {
      client.pauseFrom = start + c.pauseAfter;
      client.pauseTo = client.pauseFrom + c.pauseFor;
    }
    Transfer t;
    t.connection.speedLimit = c.ownLimit;
    t.plan.globalLimit = c.globalLimit;
    t.budget.start = client.clock;
    if (c.overspent) t.budget.sent = 1000000000;
    EXPECT_EQ(t.run(client), c.status) << c.name;
    if (c.status == sx::kStatusSent) {
      EXPECT_TRUE(client.received == client.file) << c.name;
    }
    EXPECT_GE(client.clock - start, c.fewestMs) << c.name;
    EXPECT_LE(client.clock - start, c.mostMs) << c.name;
  }
}

// A fast transfer holds large buffers; a client that stops taking gets them given back after a
// few seconds, and the bytes not yet sent are read again, into a small buffer, once it takes more.
TEST(BodySender, AStalledFastTransferGivesItsLargeBuffersBack) {
  ScriptedClient client(randomBytes(6000000));
  client.takes = 200000;
  client.pauseAtBytes = 2000000;
  client.pauseForMs = 30000;
  Transfer t;
  t.plan.mostChunk = 4000000;
  EXPECT_EQ(t.run(client), sx::kStatusSent);
  EXPECT_TRUE(client.received == client.file);
  ASSERT_EQ(client.readsAtRelease.size(), 1u);
  const size_t at = client.readsAtRelease[0];
  ASSERT_LT(at, client.reads.size());
  EXPECT_GT(*std::max_element(client.reads.begin(), client.reads.begin() + at), 1000000u);
  EXPECT_EQ(client.reads[at], 100000u);
  EXPECT_LE(t.chunk.capacity(), 4000000u);
}

}  // namespace
