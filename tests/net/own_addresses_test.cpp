// The hosts the program would contact by itself: none by default, each as configured.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/settings.h"
#include "net/own_addresses.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::OwnAddress;

TEST(OwnAddresses, NoneUntilConfiguredThenAsWritten) {
  sxtest::TempFolder dir("own_addresses");
  sx::Settings settings(dir.file("sonarix.INI"));
  std::set<std::string> keys;
  // Runs over the values below Count, so an address added to the enum before Count is checked
  // without a change here, as long as the values run on from 0.
  for (int i = 0; i < static_cast<int>(OwnAddress::Count); ++i) {
    const auto which = static_cast<OwnAddress>(i);
    keys.insert(sx::ownAddressKey(which));
    EXPECT_EQ(sx::ownAddress(settings, which), std::nullopt) << sx::ownAddressKey(which) << ": fresh file";
  }
  // The set drops duplicates, so two addresses sharing one key would leave it smaller than Count.
  // The next line rules out an address whose key is empty.
  EXPECT_EQ(keys.size(), static_cast<size_t>(OwnAddress::Count)) << "one key each";
  EXPECT_EQ(keys.count(""), 0u);

  ASSERT_TRUE(settings.writeText("Config", "BannerAddress", "http://127.0.0.1:8080/banner.gif"));
  ASSERT_TRUE(settings.writeText("Config", "ProgramAddress", "  "));
  ASSERT_TRUE(settings.writeText("Config", "UpdaterAddress", ""));
  ASSERT_TRUE(settings.writeText("Other", "AddressEchoHost", "127.0.0.1"));  // wrong section
  EXPECT_EQ(sx::ownAddress(settings, OwnAddress::Banner), "http://127.0.0.1:8080/banner.gif");
  EXPECT_EQ(sx::ownAddress(settings, OwnAddress::Program), std::nullopt) << "blanks are no address";
  EXPECT_EQ(sx::ownAddress(settings, OwnAddress::Updater), std::nullopt);
  EXPECT_EQ(sx::ownAddress(settings, OwnAddress::AddressEcho), std::nullopt);
  // Count only bounds the enum. Passing it must give nothing, like an address that was never
  // configured.
  EXPECT_EQ(sx::ownAddress(settings, OwnAddress::Count), std::nullopt);
}

}  // namespace
