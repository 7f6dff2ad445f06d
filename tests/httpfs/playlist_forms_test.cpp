/*
 * Pins the text that a PLS list becomes as extended M3U, and the two path helpers that pair an
 * .m3u request with the .pls list behind it. Each M3U entry puts the PLS title before its address,
 * and addresses stay percent-encoded.
 */
#include <gtest/gtest.h>

#include "httpfs/playlists.h"

namespace {

TEST(PlaylistForms, M3uCarriesThePlsEntriesInTheirOrder) {
  const char* pls =
      "[playlist]\r\nVersion=2\r\nNumberOfEntries=2\r\n\r\n"
      "File1=http://h:8/D:/a%20b.mp3?User=kim\r\nTitle1=[PLS] 가수 - 노래\r\n"
      "File2=http://h:8/D:/c.mp3?User=kim\r\nTitle2=[PLS] c\r\n";
  EXPECT_EQ(sx::m3uOfPls(pls),
            "#EXTM3U\r\n#EXTINF:-1,[PLS] 가수 - 노래\r\nhttp://h:8/D:/a%20b.mp3?User=kim\r\n"
            "#EXTINF:-1,[PLS] c\r\nhttp://h:8/D:/c.mp3?User=kim\r\n");
  EXPECT_EQ(sx::m3uOfPls("[playlist]\r\nNumberOfEntries=0\r\n\r\n"), "#EXTM3U\r\n");

  const struct {
    const char* path;
    bool m3u;
    const char* pls;
  } paths[] = {
      {"0\\가요\\ALL.M3U", true, "0\\가요\\ALL.PLS"}, {"tune.m3u", true, "tune.pls"},
      {"tune.pls", false, "tune.pls"},             {"m3u\\a.mp3", false, "m3u\\a.mp3"},
  };
  // Only a final .m3u extension counts, in either case; plsPathOf returns other paths unchanged,
  // so a folder called m3u does not matter.
  for (const auto& p : paths) {
    EXPECT_EQ(sx::isM3uPath(p.path), p.m3u) << p.path;
    EXPECT_EQ(sx::plsPathOf(p.path), p.pls) << p.path;
  }
}

}  // namespace
