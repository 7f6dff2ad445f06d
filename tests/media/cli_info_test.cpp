/*
 * Runs the command-line tool's info command in-process and checks its exit code and both output
 * streams. The fixture builds media files byte by byte in a temporary folder, hands runCli two
 * callbacks that collect the text, and splits the collected output into lines. The tests cover the
 * JSON form, the tab-separated form and wrong usage. Exit codes are 0 when the files could be
 * read, 1 when one of them failed and 2 for a usage error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/format.h"
#include "core/fsys.h"
#include "tests/media/tag_bytes.h"

namespace {

using namespace sxtest;
using namespace std::string_literals;

class CliInfo : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder unique, so test programs running side by
    // side do not share files.
    folder_ = sx::systemTempFolder() + sx::formatString(64, "sx_cli_%u_%s", sx::processId(),
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    sx::createFolder(folder_);
  }
  void TearDown() override {
    // Only paths recorded by make are deleted, so a test that creates a file in another way has to
    // add it to made_.
    for (const std::string& f : made_) sx::removeFile(f);
    sx::removeFolder(folder_);
  }
  std::string make(const char* name, const std::string& bytes) {
    std::string path = folder_ + "/" + name;
    sx::File f;
    // EXPECT is needed here because the ASSERT macros return without a value and so cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(f.open(path, sx::File::Mode::Write));
    EXPECT_TRUE(f.writeAll(bytes));
    made_.push_back(path);
    return path;
  }
  // The arguments start with the command, without a program name. Both buffers are cleared first,
  // so lines() and the tests see the latest run only.
  int run(std::vector<std::string> args) {
    out_.clear();
    err_.clear();
    return sx::runCli(
        args, true, [this](std::string_view s) { out_ += s; }, [this](std::string_view s) { err_ += s; });
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    size_t start = 0;
    // After the loop start is just past the last line feed. If text follows it, start differs from
    // the size and the check below fails, since such a tail would otherwise be lost unnoticed.
    for (size_t nl; (nl = out_.find('\n', start)) != std::string::npos; start = nl + 1)
      result.push_back(out_.substr(start, nl - start));
    EXPECT_EQ(start, out_.size()) << "output ends in a line feed";
    return result;
  }

  std::string folder_, out_, err_;
  std::vector<std::string> made_;
};

// Escapes just the backslash and the quote, which is enough for paths without control characters
// or non-ASCII letters.
std::string jsonEscaped(std::string_view path) {
  std::string q;
  for (char c : path) {
    if (c == '\\' || c == '"') q += '\\';
    q += c;
  }
  return q;
}

// Lays out a 128-byte version 1.1 tag. Each replace swaps text for the same number of bytes, so
// the later offsets stay right; the two Korean characters must therefore take 4 bytes.
std::string v11Tag() {
  std::string t = "TAG"s + std::string(125, '\0');
  t.replace(3, 5, "Title");
  t.replace(33, 4, "가수");
  t.replace(93, 4, "2002");
  t[126] = 5;
  t[127] = 13;
  return t;
}

TEST_F(CliInfo, JsonLinePerFile) {
  std::string body = frame23("TIT2", "\1\xFF\xFE"s + utf16(u"사랑 \"노래\"")) + frame23("COMM", "\0eng\0Tab\there"s);
  // The audio part is 4 + 15996 = 16000 bytes, which at 128 kbit/s is one second: duration 100 and
  // playTime 0:01. The tag in front of it moves the first audio frame, so the audio result equals
  // the tag's length.
  std::string mp3 = make("song.mp3", tag(3, body) + "\xFF\xFB\x90\x00"s + std::string(15996, '\0') + v11Tag());
  std::string odd = make("noise.bin", std::string(300, 'x'));
  std::string rm = make("clip.rm", ".RMF"s + std::string(14, '\0') + "CONT" + be32(20) + "\0\0\0\2hi\0\2me\0\0"s);
  std::string missing = folder_ + "/none.mp3";

  EXPECT_EQ(run({"info", "--json", mp3, odd, rm, missing}), 1);
  std::vector<std::string> got = lines();
  ASSERT_EQ(got.size(), 4u);
  const size_t tagLength = 10 + body.size();
  EXPECT_EQ(got[0],
            "{\"file\":\"" + jsonEscaped(mp3) +
                "\",\"v1\":{\"title\":\"Title\",\"artist\":\"\xEA\xB0\x80\xEC\x88\x98\",\"album\":\"\",\"year\":"
                "\"2002\",\"comment\":\"\",\"track\":5,\"genre\":13,\"genreName\":\"Pop\"},"
                "\"v2\":{\"version\":\"2.3.0\",\"size\":" +
                std::to_string(tagLength) +
                ",\"frames\":{\"TRCK\":\"\",\"TIT2\":\"\xEC\x82\xAC\xEB\x9E\x91 \\\"\xEB\x85\xB8\xEB\x9E\x98\\\"\","
                "\"TPE1\":\"\",\"TALB\":\"\",\"TYER\":\"\",\"TCON\":\"\",\"COMM\":\"Tab\\u0009here\",\"TCOM\":\"\","
                "\"TOPE\":\"\",\"TCOP\":\"\",\"WXXX\":\"\",\"TENC\":\"\"}},"
                "\"audio\":{\"result\":" +
                std::to_string(tagLength) +
                ",\"bitRate\":128,\"sampleRate\":44100,\"stereo\":true,\"duration\":100,"
                "\"summary\":\"128kbps 44100hz Stereo\",\"playTime\":\"0:01\"},\"ok\":true}");
  EXPECT_NE(got[1].find("\"v1\":null,\"v2\":null,\"audio\":{\"result\":-2,"), std::string::npos) << got[1];
  EXPECT_NE(got[1].find("\"ok\":false,\"error\":\"not an MP3"), std::string::npos) << got[1];
  EXPECT_NE(got[2].find("\"realMedia\":{\"title\":\"hi\",\"author\":\"me\",\"copyright\":\"\""), std::string::npos)
      << got[2];
  EXPECT_NE(got[2].find("\"ok\":true"), std::string::npos);
  // A file that cannot be opened still gets its own line, so the output lines match the arguments
  // one to one.
  EXPECT_EQ(got[3], "{\"file\":\"" + jsonEscaped(missing) + "\",\"ok\":false,\"error\":\"cannot open\"}");

  EXPECT_EQ(run({"info", "--json", mp3}), 0);
  EXPECT_EQ(run({"info", mp3, "--json"}), 0);  // options may follow the files
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(CliInfo, TextLines) {
  // 4 + 7996 = 8000 bytes at 64 kbit/s are again one second. There is no tag, so the line has no
  // tag fields and the audio result is 0.
  std::string mp3 = make("a.mp3", "\xFF\xF3\x80\xC0"s + std::string(7996, '\0'));
  EXPECT_EQ(run({"info", mp3, folder_ + "/none.mp3"}), 1);
  std::vector<std::string> got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], mp3 +
                        "\taudio.result=0\taudio.bitRate=64\taudio.sampleRate=22050\taudio.stereo=no"
                        "\taudio.duration=100\taudio.summary=64kbps 22050hz Mono\taudio.playTime=0:01");
  EXPECT_EQ(got[1], folder_ + "/none.mp3\terror=cannot open");
}

TEST_F(CliInfo, UsageErrorsExit2) {
  // In order: no command, an unknown one, no file, an option but no file, and an unknown option
  // despite a file.
  const std::vector<std::string> cases[] = {{}, {"frob"}, {"info"}, {"info", "--json"}, {"info", "--xml", "a.mp3"}};
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), 2) << testing::PrintToString(args);
    EXPECT_TRUE(out_.empty());
    EXPECT_NE(err_.find("usage: sonarix-cli"), std::string::npos);
  }
  run({"frob"});
  // The specific message comes first and the usage text follows it, so only the first line is
  // compared. Asked for by help, the usage goes to normal output with exit code 0.
  EXPECT_EQ(err_.substr(0, err_.find('\n')), "sonarix-cli: unknown command \"frob\"");
  EXPECT_EQ(run({"help"}), 0);
  EXPECT_NE(out_.find("info [--json] FILE..."), std::string::npos);
}

}  // namespace
