/*
 * Loads the general settings twice from one temporary INI file. The first load runs before any key
 * is stored and pins the defaults. The second follows six writes and checks how stored text
 * becomes numbers, paths and length-limited strings, so the order of the two loads matters.
 */
#include "ui/general_settings.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "tests/core/temp_folder.h"

namespace {

TEST(GeneralSettings, DefaultsAndStoredValues) {
  sxtest::TempFolder folder("general");
  sx::Settings settings(folder.file("Sonarix.INI"));

  const sx::GeneralSettings none = sx::loadGeneralSettings(settings);
  EXPECT_EQ(none.searchMethod, 560);
  EXPECT_EQ(none.dispSrchFileQty, 1000);
  EXPECT_EQ(none.uploadPortNo, 80);
  EXPECT_EQ(none.findRecycleFolder, 1);
  EXPECT_EQ(none.castAutoVolMinChk, -2);
  EXPECT_EQ(none.sayAutoMsgTime, 0);
  EXPECT_EQ(none.webHostingFolder, "");

  settings.writeText("Config", "ServerSign", "소나릭스 방송국입니다");  // 20 bytes: cut to 16
  settings.writeText("Config", "DispSrchFileQty", "250");
  settings.writeText("Config", "CastAutoVolMinChk", "-12");
  settings.writeText("Config", "WebHostingFolder", "C:\\웹\\");
  settings.writeText("Config", "SayAutoMsgTime", "5");
  // The value is longer than the loader keeps: of 2000 characters, 1023 come back.
  settings.writeText("Config", "SongNameSubWord", std::string(2000, 'x'));
  const sx::GeneralSettings g = sx::loadGeneralSettings(settings);
  EXPECT_EQ(g.serverSign, "소나릭스 방송국");
  EXPECT_EQ(g.dispSrchFileQty, 250);
  EXPECT_EQ(g.castAutoVolMinChk, -12);
  EXPECT_EQ(g.webHostingFolder, "C:\\웹\\");
  EXPECT_EQ(g.sayAutoMsgTime, 5);
  EXPECT_EQ(g.songNameSubWord.size(), 1023u);
}

}  // namespace
