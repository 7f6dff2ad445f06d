#include "httpfs/serve_rules.h"
#include "serving/served_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ServeRules, PublicFilesNeverIncludeTheProgramsData) {
  const struct {
    const char* path;
    bool mediaOnly;
    bool served;
  } cases[] = {
      {"C:\\SX\\HTTPFS\\DIR.GIF", false, true},
      {"C:\\SX\\index.htm", false, true},
      {"C:\\SX\\Sonarix.INI", false, false},
      {"C:\\SX\\sonarix.ini", false, false},
      {"C:\\SX\\Sonarix.LOG", false, false},
      {"C:\\SX\\SONGTEXT.DAT", false, false},
      {"C:\\SX\\기본검색.lst", false, false},
      {"C:\\SX\\backup.CDL", false, false},
      {"C:\\SX\\backup.cds", false, false},
      {"C:\\SX\\sonarix.exe", false, false},
      {"C:\\SX\\x.dll", false, false},
      {"C:\\SX\\BOARD\\1\\00001.TXT", false, false},
      {"C:\\SX\\board\\1\\list.htm", false, false},
      {"C:\\SX\\ini", false, true},  // a name, not an extension
      {"C:\\SX\\a.mp3", true, true},
      {"C:\\SX\\a.WMV", true, true},
      {"C:\\SX\\a.htm", true, false},
      {"C:\\SX\\a", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::publicFileServable(c.path, c.mediaOnly), c.served) << c.path;
}

TEST(ServeRules, RangeGivesOurClientTheTailAndOthersAPartialAnswer) {
  const struct {
    std::optional<uint64_t> start;
    const char* agent;
    int code;
    uint64_t offset, length;
    bool partial;
  } cases[] = {
      {std::nullopt, "Mozilla/5.0", 200, 0, 5000, false},
      {1000, "Sonarix/3.21", 200, 1000, 4000, false},
      {1000, "Wget/1.21", 206, 1000, 4000, true},
      {0, "curl/8", 206, 0, 5000, true},
      {4999, "curl/8", 206, 4999, 1, true},
      {5000, "curl/8", 200, 5000, 0, false},
      {9000, "Sonarix/3.21", 200, 5000, 0, false},
  };
  for (const auto& c : cases) {
    const sx::RangePlan plan = sx::planRange(c.start, 5000, c.agent);
    EXPECT_EQ(plan.code, c.code) << c.agent;
    EXPECT_EQ(plan.offset, c.offset);
    EXPECT_EQ(plan.length, c.length);
    ASSERT_EQ(plan.range.has_value(), c.partial);
    if (plan.range) {
      EXPECT_EQ(plan.range->first, c.offset);
      EXPECT_EQ(plan.range->last, 4999u);
      EXPECT_EQ(plan.range->total, 5000u);
    }
  }
  // Sizes past 4 GiB keep every bit.
  const sx::RangePlan big = sx::planRange(uint64_t{5} << 30, uint64_t{6} << 30, "curl/8");
  EXPECT_EQ(big.length, uint64_t{1} << 30);
  EXPECT_EQ(big.range->last, (uint64_t{6} << 30) - 1);
}

TEST(ServeRules, ClientPathsStayInsideTheGroupsLocations) {
  const char* locations = "D:\\MP3\\Free;E:\\가요\\*.mp3";
  const struct {
    const char* path;
    const char* extra;
    sx::PathVerdict verdict;
    const char* canonical;
  } cases[] = {
      {"D:\\MP3\\Free\\a.mp3", "", sx::PathVerdict::Ok, "D:\\MP3\\Free\\a.mp3"},
      {"d:/mp3/free//b.mp3", "", sx::PathVerdict::Ok, "D:\\mp3\\free\\b.mp3"},
      {"E:\\가요\\x\\c.mp3", "", sx::PathVerdict::Ok, "E:\\가요\\x\\c.mp3"},
      {"D:\\MP3\\FreeBackup\\a.mp3", "", sx::PathVerdict::Outside, ""},
      {"D:\\MP3\\Free\\..\\secret.txt", "", sx::PathVerdict::DotsOrBlanks, ""},
      {"C:\\Windows\\win.ini", "", sx::PathVerdict::Outside, ""},
      {"C:\\Play\\a.mp3", "", sx::PathVerdict::Outside, ""},
      {"C:\\Play\\a.mp3", "C:\\Play\\", sx::PathVerdict::Ok, "C:\\Play\\a.mp3"},
      {"D:\\MP3\\Free\\a.mp3::$DATA", "", sx::PathVerdict::Stream, ""},
      {"D:\\MP3\\Free\\CON", "", sx::PathVerdict::DeviceName, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(sx::resolveClientPath(locations, c.extra, c.path, out), c.verdict) << c.path;
    if (c.verdict == sx::PathVerdict::Ok) {
      EXPECT_EQ(out, c.canonical) << c.path;
    }
  }
}

TEST(ServeRules, ThrottleSpendsTheBudgetAndNeverMore) {
  const struct {
    int64_t limit, elapsed, sent, rest, size;
  } cases[] = {
      {0, 500, 0, 100000, 100000},        // no limit
      {50, 0, 0, 100000, 100000},         // no time yet: one chunk may start
      {50, 100, 0, 100000, 5000},         // 100 ms at 50 B/ms
      {50, 100, 4000, 100000, 1000},
      {50, 100, 5000, 100000, 0},         // spent: wait
      {50, 100, 9000, 100000, -4000},
      {50, 100000, 0, 300, 300},          // the chunk's rest is smaller
  };
  for (const auto& c : cases) EXPECT_EQ(sx::throttledSendSize(c.limit, c.elapsed, c.sent, c.rest), c.size);
}

}  // namespace
