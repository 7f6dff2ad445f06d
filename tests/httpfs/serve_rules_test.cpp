/*
 * Covers the decisions made before and while a file is sent: whether a path may be served at all,
 * which bytes a Range header selects, and how much may go out now under a speed limit. Each rule
 * is called directly with values from a table, without a server or socket. Only the range test
 * goes through the request parser first, because planRange needs both of its readings of the
 * header. Paths are judged as text, so the files named here need not exist.
 */
#include "httpfs/serve_rules.h"
#include "serving/served_path.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// With mediaOnly set, only media extensions pass, so the .htm page and the name without an
// extension are refused. Without it, everything passes except the listed data and program types
// and whatever lies under the BOARD folder, even an .htm file there. Letter case makes no
// difference to extensions or to BOARD.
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

// A temporary suffix after .INI does not hide the settings file, but ini.tmp.mp3 is an ordinary
// song because its last extension decides. Device names count in any component, folder or file,
// and must match in full: COM1 is one, while COM10 and CONSOLE are not.
TEST(ServeRules, TheProgramsOwnFilesAreToldByNameWhereverTheySit) {
  const struct {
    const char* path;
    bool own;
  } cases[] = {
      {"D:\\MP3\\sonarix.INI.tmp4242.0", true},  // the settings file while it is written
      {"C:\\SX\\Sonarix.ini.TMP17.3", true},
      {"C:\\SX\\old.INI.tmp", true},
      {"D:\\MP3\\COM1.mp3", true},  // a device, whatever the extension
      {"D:\\MP3\\lpt9\\a.mp3", true},
      {"D:\\MP3\\nul", true},
      {"D:\\MP3\\가요\\x.LST", true},
      {"D:\\MP3\\가요\\a.mp3", false},
      {"D:\\MP3\\COM10.mp3", false},
      {"D:\\MP3\\ini.tmp.mp3", false},
      {"D:\\MP3\\CONSOLE.mp3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sx::programOwnFile(c.path), c.own) << c.path;
    // For these paths the public rule must be the exact opposite, which ties the two functions
    // together.
    EXPECT_EQ(sx::publicFileServable(c.path, false), !c.own) << c.path;
  }
}

TEST(ServeRules, RangeGivesOurClientTheTailAndOthersTheStandardAnswer) {
  // The Range header as the request head reads it: a digits-only start, and the strict range.
  const auto ask = [](const char* value) {
    const sx::RequestHead head =
        sx::parseRequestHead(std::string("GET /a HTTP/1.0\r\nRange: ") + value + "\r\n\r\n", 80);
    return std::make_pair(head.rangeStart, head.range);
  };
  // The agent picks the style of answer. Our client gets code 200 with the tail from its start,
  // and a start past the end is pulled back to the size: 9000 of 5000 gives offset 5000 and length
  // 0. Others get 206 with a Content-Range, or 416 when no byte fits. An end past the file is cut,
  // so 4990-9999 sends 5000 - 4990 = 10 bytes.
  const struct {
    const char* range;  // nullptr: no Range line
    const char* agent;
    int code;
    uint64_t offset, length;
    const char* contentRange;  // "" for none
  } cases[] = {
      {nullptr, "Mozilla/5.0", 200, 0, 5000, ""},
      {"bytes=1000-", "Sonarix/3.21", 200, 1000, 4000, ""},
      {"bytes=9000-", "Sonarix/3.21", 200, 5000, 0, ""},
      {"bytes=-500", "Sonarix/3.21", 200, 0, 5000, ""},  // our client never asks it: read as from 0
      {"bytes=1000-", "Wget/1.21", 206, 1000, 4000, "1000-4999/5000"},
      {"bytes=0-", "curl/8", 206, 0, 5000, "0-4999/5000"},
      {"bytes=0-99", "curl/8", 206, 0, 100, "0-99/5000"},
      {"bytes=4990-9999", "curl/8", 206, 4990, 10, "4990-4999/5000"},
      {"bytes=4999-", "curl/8", 206, 4999, 1, "4999-4999/5000"},
      {"bytes=-500", "curl/8", 206, 4500, 500, "4500-4999/5000"},
      {"bytes=-9000", "curl/8", 206, 0, 5000, "0-4999/5000"},
      {"bytes=5000-", "curl/8", 416, 5000, 0, "*/5000"},
      {"bytes=-0", "curl/8", 416, 5000, 0, "*/5000"},
      {"bytes=99-0", "curl/8", 200, 0, 5000, ""},          // malformed: the whole file
      {"bytes=0-9,20-29", "curl/8", 200, 0, 5000, ""},     // a list: the whole file
      {"items=5-", "curl/8", 200, 0, 5000, ""},
  };
  for (const auto& c : cases) {
    std::optional<uint64_t> start;
    std::optional<sx::ByteRange> range;
    // Without a Range line both values stay empty, just as the parser leaves them when the header
    // is absent.
    if (c.range) std::tie(start, range) = ask(c.range);
    const sx::RangePlan plan = sx::planRange(start, range, 5000, c.agent);
    const std::string what = std::string(c.range ? c.range : "none") + " " + c.agent;
    EXPECT_EQ(plan.code, c.code) << what;
    EXPECT_EQ(plan.offset, c.offset) << what;
    EXPECT_EQ(plan.length, c.length) << what;
    // Rebuilds the Content-Range value without its unit, so that one string compares first, last
    // and total at once; it stays empty when the plan has no range.
    std::string shown;
    if (plan.range)
      shown = plan.range->unsatisfied ? "*/" + std::to_string(plan.range->total)
                                      : std::to_string(plan.range->first) + "-" + std::to_string(plan.range->last) +
                                            "/" + std::to_string(plan.range->total);
    EXPECT_EQ(shown, c.contentRange) << what;
  }
  // Sizes past 4 GiB keep every bit.
  const sx::RangePlan big = sx::planRange(uint64_t{5} << 30, sx::ByteRange{uint64_t{5} << 30, std::nullopt},
                                          uint64_t{6} << 30, "curl/8");
  EXPECT_EQ(big.length, uint64_t{1} << 30);
  // This is the check that shows lost bits. Cut to 32 bits, 5 GiB and 6 GiB become 1 GiB and 2
  // GiB, whose difference is still 1 GiB, so the length above would look right.
  EXPECT_EQ(big.range->last, (uint64_t{6} << 30) - 1);
}

TEST(ServeRules, ClientPathsStayInsideTheGroupsLocations) {
  // Two locations split by a semicolon, the second with a file mask; a file in a subfolder of it
  // still matches.
  const char* locations = "D:\\MP3\\Free;E:\\가요\\*.mp3";
  // A location must end at a component boundary, which is why FreeBackup is outside Free. The
  // canonical form has an upper-case drive letter, single backslashes and the client's own letter
  // case for the rest. The extra column adds one more allowed folder to the group's list.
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
    // The path written to out is compared only for an accepted request; the other rows promise
    // nothing about it.
    if (c.verdict == sx::PathVerdict::Ok) {
      EXPECT_EQ(out, c.canonical) << c.path;
    }
  }
}

// The limit is in bytes per millisecond. The allowance is limit times elapsed, with at least one
// millisecond counted, less what was sent: 50 x 100 - 4000 = 1000. The result is capped by the
// rest of the chunk but not raised to zero, so after 9000 bytes it is -4000, and a caller must
// treat zero and below as a wait.
TEST(ServeRules, ThrottleSpendsTheBudgetAndNeverMore) {
  const struct {
    int64_t limit, elapsed, sent, rest, size;
  } cases[] = {
      {0, 500, 0, 100000, 100000},        // no limit
      {50, 0, 0, 100000, 50},             // no time yet: one millisecond's worth
      {50, 0, 50, 100000, 0},             // and no more while the tick stands still
      {50, 100, 0, 100000, 5000},         // 100 ms at 50 B/ms
      {50, 100, 4000, 100000, 1000},
      {50, 100, 5000, 100000, 0},         // spent: wait
      {50, 100, 9000, 100000, -4000},
      {50, 100000, 0, 300, 300},          // the chunk's rest is smaller
  };
  for (const auto& c : cases) EXPECT_EQ(sx::throttledSendSize(c.limit, c.elapsed, c.sent, c.rest), c.size);
}

}  // namespace
