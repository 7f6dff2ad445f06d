// The start-up probe over the real system: with a fresh settings file it asks the system's
// connection state and hands no echo to the system; only configured (loopback) addresses are
// pinged.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "net/connected_state_win.h"
#include "net/internet_probe_win.h"
#include "net/ping_win.h"
#include "tests/support/temp_folder.h"

namespace {

// The system's calls, counted.
struct CountedCalls {
  int pings = 0;
  int asked = 0;
  sx::ProbeCalls calls() {
    const sx::ProbeCalls system = sx::systemProbeCalls(1000);
    return {[this, system](std::string_view address) {
              ++pings;
              return system.ping(address);
            },
            [this, system] {
              ++asked;
              return system.connected();
            }};
  }
};

TEST(StartupProbe, FreshSettingsSendNoEcho) {
  sxtest::TempFolder dir("probe_fresh");
  sx::Settings settings(dir.file("sonarix.INI"));
  const bool systemSays = sx::systemReportsConnected();

  const uint64_t before = sx::echoRequestsSent();
  CountedCalls counted;
  EXPECT_EQ(sx::probeInternet(settings, counted.calls()), systemSays);
  EXPECT_EQ(sx::internetAvailable.load(), systemSays);
  EXPECT_EQ(counted.asked, 1);
  EXPECT_EQ(counted.pings, 0);
  // The program's own calls, as the entry point makes them.
  EXPECT_EQ(sx::probeInternet(settings), systemSays);
  EXPECT_EQ(sx::echoRequestsSent(), before) << "an echo was sent with nothing configured";
}

TEST(StartupProbe, OnlyConfiguredAddressesArePinged) {
  sxtest::TempFolder dir("probe_configured");
  sx::Settings settings(dir.file("sonarix.INI"));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress2", "none"));
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress3", "127.0.0.1"));

  const uint64_t before = sx::echoRequestsSent();
  CountedCalls counted;
  EXPECT_TRUE(sx::probeInternet(settings, counted.calls()));
  EXPECT_EQ(counted.asked, 0) << "configured addresses decide alone";
  EXPECT_EQ(counted.pings, 1);
  EXPECT_EQ(sx::echoRequestsSent(), before + 1);

  // Addresses that cannot answer: offline, whatever the system says, and nothing sent.
  ASSERT_TRUE(settings.writeText("Config", "ProbeAddress3", "999.1.1.1"));
  EXPECT_FALSE(sx::probeInternet(settings));
  EXPECT_EQ(sx::echoRequestsSent(), before + 1);
}

}  // namespace
