// The probe's decision over fake echoes, the address parser it relies on, and its settings.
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

TEST(ProbeInternet, SetsTheProcessFlagBothWays) {
  FakePing fake;
  fake.answering = {"127.0.0.2"};
  const std::vector<std::string> answers = {"none", "127.0.0.2"};
  const std::vector<std::string> silent = {"127.0.0.3", "none"};

  sx::internetAvailable = false;
  EXPECT_TRUE(sx::probeInternet(answers, fake.function()));
  EXPECT_TRUE(sx::internetAvailable.load());
  EXPECT_FALSE(sx::probeInternet(silent, fake.function()));
  EXPECT_FALSE(sx::internetAvailable.load());
}

TEST(ProbeAddresses, DefaultsPerSlotAndConfiguredValuesAsGiven) {
  sxtest::TempFolder dir("probe_settings");
  sx::Settings settings(dir.file("probe.INI"));

  std::vector<std::string> defaults = sx::probeAddresses(settings);
  ASSERT_EQ(defaults.size(), static_cast<size_t>(sx::kProbeAddressCount));
  std::set<std::string> distinct;
  for (int i = 0; i < sx::kProbeAddressCount; ++i) {
    EXPECT_EQ(defaults[i], sx::kDefaultProbeAddresses[i]);
    EXPECT_TRUE(sx::parseDottedAddress(defaults[i], nullptr)) << defaults[i];
    distinct.insert(defaults[i]);
  }
  EXPECT_EQ(distinct.size(), defaults.size());

  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress1", "none"));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress3", "127.0.0.1"));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress4", ""));
  ASSERT_TRUE(settings.writeText("Other", "ProbeAddress2", "127.0.0.9"));  // wrong section: ignored
  std::vector<std::string> configured = sx::probeAddresses(settings);
  EXPECT_EQ(configured, (std::vector<std::string>{"none", sx::kDefaultProbeAddresses[1], "127.0.0.1", ""}));

  // An empty slot is out of the probe, it does not fall back to the public default.
  FakePing fake;
  fake.answering = {sx::kDefaultProbeAddresses[1]};
  EXPECT_EQ(sx::firstAnsweringAddress(configured, fake.function()), 1);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{sx::kDefaultProbeAddresses[1]}));
}

}  // namespace
