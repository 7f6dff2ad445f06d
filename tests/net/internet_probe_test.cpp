// The probe's decision over fake echoes and a fake system state, the address parser it relies
// on, and its settings.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "net/internet_probe.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(DottedAddress, ParsesOnlyPlainDottedQuads) {
  struct Case {
    const char* text;
    bool ok;
    unsigned char bytes[4];
  };
  const Case cases[] = {
      {"127.0.0.1", true, {127, 0, 0, 1}},
      {"1.0.0.1", true, {1, 0, 0, 1}},
      {"8.8.4.4", true, {8, 8, 4, 4}},
      {"255.254.0.10", true, {255, 254, 0, 10}},
      {"0.0.0.1", true, {0, 0, 0, 1}},
      {"", false, {}},
      {"none", false, {}},
      {"localhost", false, {}},
      {"999.1.1.1", false, {}},
      {"256.1.1.1", false, {}},
      {"1.2.3.1000", false, {}},
      {"1.2.3", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1..2.3", false, {}},
      {".1.2.3", false, {}},
      {"1.2.3.", false, {}},
      {" 1.2.3.4", false, {}},
      {"1.2.3.4 ", false, {}},
      {"1.2.3.4x", false, {}},
      {"+1.2.3.4", false, {}},
      {"1.2.3.-4", false, {}},
      {"010.1.1.1", false, {}},  // octal to some parsers
      {"0x7f.0.0.1", false, {}},
      {"2130706433", false, {}},  // one number is a valid address elsewhere, not here
      {"0.0.0.0", false, {}},
      {"255.255.255.255", false, {}},
  };
  for (const Case& c : cases) {
    uint32_t address = 0xDEADBEEF;
    EXPECT_EQ(sx::parseDottedAddress(c.text, &address), c.ok) << c.text;
    if (c.ok) {
      unsigned char bytes[4];
      std::memcpy(bytes, &address, 4);
      EXPECT_EQ(0, std::memcmp(bytes, c.bytes, 4)) << c.text;
    } else {
      EXPECT_EQ(address, 0xDEADBEEFu) << c.text << ": failure leaves the output alone";
    }
  }
}

// A fake echo: answers for the listed addresses, records every call.
struct FakePing {
  std::set<std::string> answering;
  std::vector<std::string> calls;
  sx::PingFunction function() {
    return [this](std::string_view address) {
      calls.emplace_back(address);
      return answering.count(std::string(address)) ? 1 : 0;
    };
  }
};

TEST(ProbeInternet, PingsInOrderSkipsUnparseableAndStopsAtFirstAnswer) {
  using List = std::vector<std::string>;
  struct Case {
    const char* name;
    List addresses;
    std::set<std::string> answering;
    int expectedIndex;
    List expectedCalls;
  };
  const List four = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
  const Case cases[] = {
      {"first answers", four, {"127.0.0.1", "127.0.0.3"}, 0, {"127.0.0.1"}},
      {"third answers", four, {"127.0.0.3", "127.0.0.4"}, 2, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}},
      {"last answers", four, {"127.0.0.4"}, 3, four},
      {"none answers", four, {}, -1, four},
      {"unparseable never pinged", {"none", "999.1.1.1", "127.0.0.5", "127.0.0.6"}, {"127.0.0.6"}, 3,
       {"127.0.0.5", "127.0.0.6"}},
      // Even when the echo would answer for it, a name is never handed over.
      {"names not resolved", {"localhost", "127.0.0.7"}, {"localhost", "127.0.0.7"}, 1, {"127.0.0.7"}},
      {"all unparseable", {"none", "", "1.2.3", "x"}, {"none", ""}, -1, {}},
      {"empty list", {}, {}, -1, {}},
  };
  for (const Case& c : cases) {
    FakePing fake;
    fake.answering = c.answering;
    EXPECT_EQ(sx::firstAnsweringAddress(c.addresses, fake.function()), c.expectedIndex) << c.name;
    EXPECT_EQ(fake.calls, c.expectedCalls) << c.name;
  }
}

// A fake connection state that counts how often it was asked.
struct FakeSystem {
  bool connected = false;
  int asked = 0;
  sx::ConnectedFunction function() {
    return [this] {
      ++asked;
      return connected;
    };
  }
};

// Configured addresses decide alone; only without any is the system asked, and then nothing is
// pinged. "none" is a configured address that can never answer, not an absent one.
TEST(ProbeInternet, SystemAskedOnlyWithoutAddresses) {
  using List = std::vector<std::string>;
  struct Case {
    const char* name;
    List addresses;
    bool systemConnected;
    bool expected;
    int pings;
    int asked;
  };
  const Case cases[] = {
      {"none configured, system connected", {}, true, true, 0, 1},
      {"none configured, system not connected", {}, false, false, 0, 1},
      {"answering address, system not connected", {"127.0.0.2"}, false, true, 1, 0},
      {"silent address, system connected", {"127.0.0.3"}, true, false, 1, 0},
      {"unparseable only, system connected", {"none", "none"}, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    FakePing ping;
    ping.answering = {"127.0.0.2"};
    FakeSystem system;
    system.connected = c.systemConnected;
    EXPECT_EQ(sx::connectivityFound(c.addresses, ping.function(), system.function()), c.expected) << c.name;
    EXPECT_EQ(static_cast<int>(ping.calls.size()), c.pings) << c.name;
    EXPECT_EQ(system.asked, c.asked) << c.name;
  }
}

TEST(ProbeInternet, SetsTheProcessFlagBothWays) {
  FakePing fake;
  fake.answering = {"127.0.0.2"};
  FakeSystem system;
  system.connected = true;
  const std::vector<std::string> answers = {"none", "127.0.0.2"};
  const std::vector<std::string> silent = {"127.0.0.3", "none"};

  sx::internetAvailable = false;
  EXPECT_TRUE(sx::probeInternet(answers, fake.function(), system.function()));
  EXPECT_TRUE(sx::internetAvailable.load());
  EXPECT_FALSE(sx::probeInternet(silent, fake.function(), system.function()));
  EXPECT_FALSE(sx::internetAvailable.load());
  EXPECT_TRUE(sx::probeInternet({}, fake.function(), system.function()));
  EXPECT_TRUE(sx::internetAvailable.load());
  system.connected = false;
  EXPECT_FALSE(sx::probeInternet({}, fake.function(), system.function()));
  EXPECT_FALSE(sx::internetAvailable.load());
}

// A fresh settings file configures nothing: the probe has no address of its own to send to.
TEST(ProbeAddresses, NoneBuiltInAndConfiguredValuesAsGiven) {
  sxtest::TempFolder dir("probe_settings");
  sx::Settings settings(dir.file("probe.INI"));
  EXPECT_EQ(sx::probeAddresses(settings), std::vector<std::string>{});

  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress1", "none"));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress3", "127.0.0.1"));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress4", ""));
  ASSERT_TRUE(settings.writeText("Other", "ProbeAddress2", "127.0.0.9"));  // wrong section: ignored
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress5", "127.0.0.8"));  // beyond the four slots
  EXPECT_EQ(sx::probeAddresses(settings), (std::vector<std::string>{"none", "127.0.0.1"}));

  // Only empty slots: as if nothing were configured.
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress1", ""));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress3", ""));
  EXPECT_EQ(sx::probeAddresses(settings), std::vector<std::string>{});
}

}  // namespace
