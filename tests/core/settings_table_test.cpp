#include "core/settings_table.h"

#include <gtest/gtest.h>

#include "cast/cast_settings.h"
#include "catalog/catalog_settings.h"
#include "core/settings.h"
#include "net/download_settings.h"
#include "serving/server_settings.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(GeneralSettings, DefaultsAndStoredValues) {
  sxtest::TempFolder folder("general");
  sx::Settings settings(folder.file("Sonarix.INI"));

  // Nothing is stored yet, so these loads must fall back on their defaults. The same loaders are
  // called again after the writes below and must then show the stored values.
  EXPECT_EQ(sx::loadCatalogSettings(settings).searchMethod, 560);
  EXPECT_EQ(sx::loadCatalogSettings(settings).dispSrchFileQty, 1000);
  EXPECT_EQ(sx::loadServerSettings(settings).uploadPortNo, 80);
  EXPECT_EQ(sx::loadCatalogSettings(settings).findRecycleFolder, 1);
  EXPECT_EQ(sx::loadCastSettings(settings).castAutoVolMinChk, -2);
  EXPECT_EQ(sx::loadCastSettings(settings).sayAutoMsgTime, 0);
  EXPECT_EQ(sx::loadServerSettings(settings).webHostingFolder, "");
  EXPECT_EQ(sx::loadServerSettings(settings).makeDownloadLog, 0);
  EXPECT_EQ(sx::loadDownloadSettings(settings).deleteDownloadOk, 0);
  // The copies in memory start from the same defaults as a file without the keys.
  EXPECT_EQ(sx::catalogSettings().searchMethod, 560);
  EXPECT_EQ(sx::castSettings().castAutoVolMaxChk, -1);

  settings.writeText("Config", "ServerSign", "소나릭스 방송국입니다");  // 20 bytes: cut to 16
  settings.writeText("Config", "DispSrchFileQty", "250");
  settings.writeText("Config", "CastAutoVolMinChk", "-12");
  settings.writeText("Config", "WebHostingFolder", "C:\\웹\\");
  settings.writeText("Config", "SayAutoMsgTime", "5");
  settings.writeText("Config", "SongNameSubWord", std::string(2000, 'x'));
  settings.writeText("Config", "MakeDownloadLogFg", "1");
  EXPECT_EQ(sx::loadServerSettings(settings).serverSign, "소나릭스 방송국");
  EXPECT_EQ(sx::loadCatalogSettings(settings).dispSrchFileQty, 250);
  EXPECT_EQ(sx::loadCastSettings(settings).castAutoVolMinChk, -12);
  EXPECT_EQ(sx::loadServerSettings(settings).webHostingFolder, "C:\\웹\\");
  EXPECT_EQ(sx::loadCastSettings(settings).sayAutoMsgTime, 5);
  EXPECT_EQ(sx::loadCastSettings(settings).songNameSubWord.size(), 1023u);
  EXPECT_EQ(sx::loadServerSettings(settings).makeDownloadLog, 1);
}

// Keys once read one by one where they were used: the tables give the same defaults and sizes.
TEST(GeneralSettings, KeysOfTheDownloadsAndTheServer) {
  sxtest::TempFolder folder("moved");
  sx::Settings settings(folder.file("Sonarix.INI"));
  EXPECT_EQ(sx::loadDownloadSettings(settings).copySubDirLevel, 1);
  EXPECT_EQ(sx::loadDownloadSettings(settings).continueDownload, 1);
  EXPECT_EQ(sx::loadDownloadSettings(settings).downloadFolder, "");
  EXPECT_EQ(sx::loadServerSettings(settings).icyUrl, "");
  EXPECT_EQ(sx::downloadSettings().copySubDirLevel, 1);
  EXPECT_EQ(sx::downloadSettings().continueDownload, 1);

  settings.writeText("Config", "CopySubDirLevel", "0");
  settings.writeText("Config", "ContinueDownloadFg", "0");
  settings.writeText("Config", "DefDownloadPath", "D:\\받은파일\\" + std::string(600, 'x'));
  settings.writeText("Config", "IcyUrl", "http://radio.test/" + std::string(600, 'y'));
  EXPECT_EQ(sx::loadDownloadSettings(settings).copySubDirLevel, 0);
  EXPECT_EQ(sx::loadDownloadSettings(settings).continueDownload, 0);
  EXPECT_EQ(sx::loadDownloadSettings(settings).downloadFolder.size(), 519u);
  EXPECT_EQ(sx::loadServerSettings(settings).icyUrl.size(), 519u);
}

struct Sample {
  int level = 0;
  std::string name;
};

TEST(SettingsTable, NumbersOutsideTheirLimitsTakeTheNearerLimit) {
  using Row = sx::SettingRow<Sample>;
  // The three numbers after the member are the default, the lowest and the highest value: 3 when
  // nothing usable is stored, otherwise held within 1 to 9.
  const Row rows[] = {{"Level", Row::Number{&Sample::level, 3, 1, 9}}, {"Name", Row::Text{&Sample::name, 5}}};
  sxtest::TempFolder folder("table");
  sx::Settings settings(folder.file("Sonarix.INI"));
  EXPECT_EQ(sx::loadSettingsTable<Sample>(settings, "S", rows).level, 3);
  const struct {
    const char* stored;
    int loaded;
  } cases[] = {{"0", 1}, {"-5", 1}, {"1", 1}, {"7", 7}, {"9", 9}, {"10", 9}, {"x", 3}};
  // "10" is over the top limit and loads as 9, "-5" loads as 1, but "x" is no number at all and
  // gives the default 3, not a limit.
  for (const auto& c : cases) {
    settings.writeText("S", "Level", c.stored);
    EXPECT_EQ(sx::loadSettingsTable<Sample>(settings, "S", rows).level, c.loaded) << c.stored;
  }
  // The 5 in the Name row counts the closing NUL, so four characters of the eight survive.
  settings.writeText("S", "Name", "abcdefgh");
  EXPECT_EQ(sx::loadSettingsTable<Sample>(settings, "S", rows).name, "abcd");
}

}  // namespace
