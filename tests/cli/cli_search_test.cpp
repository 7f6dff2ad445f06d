/*
 * Runs the command-line front end in process through sx::runCli and checks exit codes, JSON-line
 * output and error text against small settings and list files in a temporary folder. The fixture
 * writes both files before a test starts; run then collects the two output streams, and lines cuts
 * the first into rows, the last of which holds the counts. Two tests stand apart from the fixture:
 * one checks the JSON string writer directly, the other a failing refresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/list_file.h"
#include "cli/cli.h"
#include "cli/cli_catalog.h"
#include "tests/support/temp_folder.h"

namespace {

// The output is UTF-8, whatever the literals of this file become.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A test may call run repeatedly: only the captured text is reset between calls, while the
// settings and list files stay as they were.
class CliSearch : public testing::Test {
 protected:
  CliSearch() : folder_("cli_search") {
    ini_ = folder_.file("sonarix.INI");
    // Runs without --group search D:\Music, whose list is written below. Other points at a path
    // that gets no list.
    sxtest::writeAll(ini_,
                     "[FindGroup]\r\n0=기본검색\r\n1=Other\r\n기본검색=D:\\Music\r\nOther=E:\\None\\\r\n"
                     "[Config]\r\nSelSrchTarget=1\r\nDispSrchFileQty=5\r\n");
    sx::ListLocation l;
    // Fatal assertions cannot be used in a constructor, so a failed lookup is only recorded and
    // the code goes on.
    EXPECT_TRUE(sx::locationListFile("D:\\Music", folder_.file(""), &l));
    // Two entries, not three: the line that opens with a backslash is no entry of its own, though
    // its text can be found, so the tests expect 2 scanned. D:\MUSIC here against D:\Music in the
    // settings needs a match that ignores case.
    sxtest::writeAll(l.listPath,
                     "\"D:\\MUSIC\\love.mp3\" \"Song\" \"Blue\" \"\" \"\" \"\" 3 -2 \"Pop\" \"\"\r\n"
                     "\"D:\\MUSIC\\love again.mp3\" \"Love\" \"Red\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n"
                     "\\\"사랑\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"\r\n");
  }
  // The sinks append because one call may deliver its output in several pieces.
  int run(std::vector<std::string> args) {
    out_.clear();
    err_.clear();
    args.insert(args.begin(), "search");
    return sx::runCli(
        args, true, [this](std::string_view s) { out_ += s; }, [this](std::string_view s) { err_ += s; });
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t nl; (nl = out_.find('\n', start)) != std::string::npos; start = nl + 1)
      result.push_back(out_.substr(start, nl - start));
    // Text after the last newline would be missing from the result, so the output must end in one.
    // Empty output passes and gives no lines.
    EXPECT_EQ(start, out_.size());
    return result;
  }
  sxtest::TempFolder folder_;
  std::string ini_, out_, err_;
};

TEST_F(CliSearch, RowsAndCountsAsJsonLines) {
  // The settings' targets (the path only) and row cap apply unless given.
  ASSERT_EQ(run({"--ini", ini_, "--general", "blue"}), 0);
  EXPECT_EQ(lines(), std::vector<std::string>{
                         "{\"found\": 0, \"scanned\": 2, \"stopped\": false, \"message\": \"" + utf8(u8"찾는 파일이 하나도 없습니다") +
                         "\", \"focus\": 0}"});
  // The wider target mask lets blue reach the field holding Blue, so case does not matter.
  ASSERT_EQ(run({"--ini", ini_, "--general", "blue", "--targets", "0x7FFF"}), 0);
  std::vector<std::string> rows = lines();
  ASSERT_EQ(rows.size(), 2u);
  // Folder and name are separate columns, and the folder keeps the list's spelling. Each backslash
  // is doubled by the JSON escaping.
  EXPECT_EQ(rows[0],
            "[\"[HDD] <Unusable>\",\"D:\\\\MUSIC\\\\\",\"love.mp3\",\"3\",\"Song\",\"Blue\",\"\",\"\",\"Pop\",\"\",\"\",\"\","
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"9\"]");
  EXPECT_EQ(rows[1], "{\"found\": 1, \"scanned\": 2, \"stopped\": false, \"message\": \"\", \"focus\": 0}");
  for (const char* pacing : {"--yield", "--no-yield"}) {  // pacing changes no result
    ASSERT_EQ(run({"--ini", ini_, "--general", "blue", "--targets", "0x7FFF", pacing}), 0);
    EXPECT_EQ(lines(), rows) << pacing;
  }

  ASSERT_EQ(run({"--ini", ini_, "--item", "title=사랑", "--cap", "0"}), 0);  // TIT2, in UTF-8 output
  rows = lines();
  ASSERT_EQ(rows.size(), 2u);
  // With a cap of 0 the hit still counts in found, but the only row is a notice that no more is
  // shown, marked by ^^ in the first column.
  EXPECT_EQ(rows[0].substr(0, 6), "[\"^^\",");
  EXPECT_NE(rows[0].find(utf8(u8"\"더 이상은 표시하지 않습니다...\"")), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1], "{\"found\": 1, \"scanned\": 2, \"stopped\": false, \"message\": \"\", \"focus\": 0}");

  // A group without a list is no error for the exit code: the single line names the pattern, the
  // group's path plus *.mp3.
  ASSERT_EQ(run({"--ini", ini_, "--group", "Other", "--item", "file=x", "--method", "16", "--cd", "--no-remote"}), 0);
  rows = lines();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("E:\\\\None\\\\*.mp3"), std::string::npos) << rows[0];

  // An empty text after the equals sign is not a usage error, unlike a bare title: the refusal
  // comes as a normal result line with exit code 0.
  ASSERT_EQ(run({"--ini", ini_, "--item", "title="}), 0);
  EXPECT_EQ(lines().back(),
            "{\"found\": 0, \"scanned\": 0, \"stopped\": false, \"message\": \"" +
                utf8(u8"찾을 문자열을 한 항목 이상 입력해야 합니다") + "\", \"focus\": 91}");
}

TEST_F(CliSearch, UsageAndMissingSettings) {
  // In order: no search text, general text together with an item, an unknown item name, an item
  // without an equals sign, a negative cap, a method that is no number, an option without its
  // value.
  const std::vector<std::string> wrong[] = {
      {"--ini", ini_},
      {"--ini", ini_, "--general", "a", "--item", "title=b"},
      {"--ini", ini_, "--item", "singer=b"},
      {"--ini", ini_, "--item", "title"},
      {"--ini", ini_, "--general", "a", "--cap", "-1"},
      {"--ini", ini_, "--general", "a", "--method", "x"},
      {"--ini", ini_, "--general"},
  };
  for (const auto& args : wrong) {
    EXPECT_EQ(run(args), 2) << args.back();
    EXPECT_NE(err_.find("usage: sonarix-cli"), std::string::npos);
    EXPECT_EQ(out_, "");
  }
  // Well-formed arguments with a missing settings file give 1, which keeps this apart from the 2
  // of a usage error.
  EXPECT_EQ(run({"--ini", folder_.file("none.INI"), "--general", "a"}), 1);
}

// Rows go out in large pieces: all of them, in list order, before the counts.
TEST_F(CliSearch, ManyRowsComeOutWholeAndInOrder) {
  sx::ListLocation l;
  ASSERT_TRUE(sx::locationListFile("D:\\Music", folder_.file(""), &l));
  std::string list;
  const int entries = 900;
  for (int i = 0; i < entries; ++i)
    list += "\"D:\\MUSIC\\love " + std::to_string(i) + ".mp3\" \"" + std::string(200, 'x') +
            "\" \"\" \"\" \"\" \"\" 1 -2 \"\" \"\"\r\n";
  // Replaces the fixture's list, hence 900 scanned and not 902. The titles alone come to 180,000
  // bytes.
  sxtest::writeAll(l.listPath, list);
  // The settings cap the rows at 5, so this run needs a cap of its own above 900.
  ASSERT_EQ(run({"--ini", ini_, "--general", "love", "--cap", "2000"}), 0);
  std::vector<std::string> rows = lines();
  ASSERT_EQ(rows.size(), static_cast<size_t>(entries) + 1);
  for (int i = 0; i < entries; ++i) {
    const std::string start = "[\"[HDD] <Unusable>\",\"D:\\\\MUSIC\\\\\",\"love " + std::to_string(i) + ".mp3\",";
    ASSERT_EQ(rows[static_cast<size_t>(i)].compare(0, start.size(), start), 0) << rows[static_cast<size_t>(i)];
  }
  EXPECT_EQ(rows.back(), "{\"found\": 900, \"scanned\": 900, \"stopped\": false, \"message\": \"\", \"focus\": 0}");
}

// JSON strings: CP949 pairs as UTF-8, a byte that starts no character as U+FFFD (and the byte
// after it on its own), quotes, backslashes and control bytes escaped.
TEST(CliJson, StringsAreUtf8AndEscaped) {
  // Some literals are split after a hex escape because a following A would be read as one more hex
  // digit.
  const struct {
    std::string cp949;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\x01\t\n\x1f", 4), "\"\\u0001\\u0009\\u000a\\u001f\""},
      {"\xB0\xA1" "A\x8C\x63", "\"\xEA\xB0\x80" "A\xEB\x98\xA0\""},   // 가A똠 (the trail byte of 똠 is the letter c)
      {"\xC9\xA1 z", "\"\xEF\xBF\xBD\xEF\xBF\xBD z\""},               // no character: two bad bytes
      {"\xB0\\\"", "\"\xEF\xBF\xBD\\\\\\\"\""},                    // a lead before a backslash and a quote
      {"end\xB0", "\"end\xEF\xBF\xBD\""},                             // a lead at the end
  };
  for (const auto& c : cases) {
    // The x already in the line shows that the function appends and keeps what was there.
    std::string line = "x";
    sx::appendJsonString(line, c.cp949);
    EXPECT_EQ(line, "x" + c.json) << c.json;
  }
}

// A title from a script may be anything: the message quotes a readable part of it.
TEST(CliRefresh, HugeGroupTitleIsCutInTheMessage) {
  sxtest::TempFolder folder("cli_refresh");
  const std::string ini = folder.file("sonarix.INI");
  sxtest::writeAll(ini, "[FindGroup]\r\n0=G\r\n1=\r\nG=D:\\Music\\\r\n");
  std::string out, err;
  const int code = sx::runCli({"refresh", "--ini", ini, "--group", std::string(1 << 20, 't')}, true,
                              [&](std::string_view s) { out += s; }, [&](std::string_view s) { err += s; });
  EXPECT_EQ(code, 1);
  // 260 letters and three dots make 263 bytes, which leaves at most 136 for the rest of the
  // message.
  EXPECT_LT(err.size(), 400u);
  EXPECT_EQ(err.substr(0, 263), std::string(260, 't') + "...");
}

}  // namespace
