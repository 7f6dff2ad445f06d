#include "ui/obscured_strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sx::Obscured;

TEST(ObscuredStrings, UnscrambledOnceAtStart) {
  const std::string before = sx::obscuredString(Obscured::BannerAddress);
  sx::unscrambleObscuredStrings();
  sx::unscrambleObscuredStrings();  // a second call must not scramble them again
  const std::string banner = sx::obscuredString(Obscured::BannerAddress);
  EXPECT_NE(before, banner);
  EXPECT_EQ(banner.rfind("http://", 0), 0u);
  EXPECT_EQ(sx::addressFileName(banner), "SonarixAni.gif");
  for (int i = 0; i < static_cast<int>(Obscured::Count); ++i) {
    const std::string s = sx::obscuredString(static_cast<Obscured>(i));
    EXPECT_EQ(s.rfind("http://", 0), 0u) << s;
    // The maker's site is a deployment setting; the built-in one can never be reached.
    EXPECT_NE(s.find(".example/"), std::string::npos) << s;
    EXPECT_FALSE(sx::addressFileName(s).empty()) << s;
  }
  EXPECT_EQ(sx::addressFileName("no-slash.exe"), "no-slash.exe");
  EXPECT_EQ(sx::addressFileName("http://h/dir/"), "");
}

}  // namespace
