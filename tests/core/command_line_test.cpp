#include "core/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// How the receiving program splits its command line (CommandLineToArgvW and the C runtime):
// the first token runs to the next blank or between plain quotes; after it, 2n backslashes and a
// quote give n backslashes and toggle quoting, 2n+1 give n backslashes and a literal quote, other
// backslashes are literal, blanks outside quotes separate.
std::vector<std::string> parseCommandLine(std::string_view line) {
  std::vector<std::string> argv;
  size_t i = 0;
  std::string first;
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', 1);
    first = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') first += line[i++];
  }
  argv.push_back(first);
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          arg += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    argv.push_back(arg);
  }
  return argv;
}

// Arguments that break naive quoting: blanks, quotes, backslashes before quotes and at the end,
// Korean text (the UHC syllable 똠 has the trail byte "c").
const std::vector<std::string> kHardArguments = {
    "plain",        "",           "two words",        "tab\there",       "say \"hi\"",         "\"",
    "\\",           "a\\b",       "a\\\\\"b",         "ends with\\",     "C:\\Program Files\\",  "\\\\server\\share",
    "한글 이름.mp3", "똠방각하",  "http://host/a b?x=\"1\"&y=2", "\\\"", "  lead and trail  ",
};

TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string argument, quoted;
  } cases[] = {
      {"abc", "abc"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "a\\b"},                     // backslashes alone stay literal
      {"a\\\"b", "\"a\\\\\\\"b\""},         // \" -> \\\"
      {"a b\\", "\"a b\\\\\""},             // trailing backslash before the closing quote doubled
      {"C:\\dir\\", "C:\\dir\\"},           // no quotes needed, so no doubling
      {"한글 이름", "\"한글 이름\""},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::quoteArgument(c.argument), c.quoted) << c.argument;
  EXPECT_EQ(sx::quoteArgumentAlways("abc"), "\"abc\"");
}

TEST(CommandLine, ArgumentsComeBackExactly) {
  std::string line = sx::buildCommandLine("C:\\Program Files\\앱\\app.exe", kHardArguments);
  std::vector<std::string> argv = parseCommandLine(line);
  ASSERT_EQ(argv.size(), kHardArguments.size() + 1) << line;
  EXPECT_EQ(argv[0], "C:\\Program Files\\앱\\app.exe");
  for (size_t i = 0; i < kHardArguments.size(); ++i) EXPECT_EQ(argv[i + 1], kHardArguments[i]) << line;
}

TEST(CommandLine, ProgramPathIsPlainlyQuoted) {
  EXPECT_EQ(sx::quoteProgram("C:\\a b\\x.exe"), "\"C:\\a b\\x.exe\"");
  EXPECT_EQ(sx::quoteProgram("C:\\dir\\"), "\"C:\\dir\\\"");  // the first token has no escapes
  EXPECT_EQ(sx::quoteProgram("bad\"name"), "");
  EXPECT_EQ(sx::quoteProgram(""), "");
  EXPECT_EQ(sx::buildCommandLine("bad\"name", {"x"}), "");
}

TEST(CommandLine, SplitsTheProgramOffATemplate) {
  struct Case {
    std::string command, program, rest;
  } cases[] = {
      {"\"C:\\Program Files\\B\\b.exe\" -url \"%1\"", "C:\\Program Files\\B\\b.exe", "-url \"%1\""},
      {"  C:\\x\\app.exe   %1", "C:\\x\\app.exe", "%1"},
      {"C:\\x\\app.exe", "C:\\x\\app.exe", ""},
      {"\"C:\\x y\\app.exe\"", "C:\\x y\\app.exe", ""},
      {"\"C:\\x y\\app.exe", "C:\\x y\\app.exe", ""},  // unclosed quote: the rest is the path
      {"\"\" %1", "", "%1"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    sx::CommandTemplate parts = sx::splitCommandTemplate(c.command);
    EXPECT_EQ(parts.program, c.program) << c.command;
    EXPECT_EQ(parts.rest, c.rest) << c.command;
  }
}

TEST(CommandLine, UnquotedPathWithBlanksTakesTheLongestProgram) {
  // Both "C:\Program" and the real program exist: the longer one is meant.
  auto isProgram = [](std::string_view p) { return p == "C:\\Program" || p == "C:\\Program Files\\B\\b.exe"; };
  sx::CommandTemplate parts = sx::splitCommandTemplate("C:\\Program Files\\B\\b.exe -new %1", isProgram);
  EXPECT_EQ(parts.program, "C:\\Program Files\\B\\b.exe");
  EXPECT_EQ(parts.rest, "-new %1");

  parts = sx::splitCommandTemplate("C:\\Program Files\\B\\b.exe", isProgram);
  EXPECT_EQ(parts.program, "C:\\Program Files\\B\\b.exe");
  EXPECT_EQ(parts.rest, "");

  auto nested = [](std::string_view p) { return p == "C:\\My Music\\My" || p == "C:\\My Music\\My Player\\p.exe"; };
  EXPECT_EQ(sx::splitCommandTemplate("C:\\My Music\\My Player\\p.exe %1", nested).program,
            "C:\\My Music\\My Player\\p.exe");

  // Nothing accepted: the first token, as before.
  parts = sx::splitCommandTemplate("C:\\Other Place\\c.exe %1", isProgram);
  EXPECT_EQ(parts.program, "C:\\Other");
  EXPECT_EQ(parts.rest, "Place\\c.exe %1");
}

TEST(CommandLine, ExpandsTheArgumentIntoTheTemplate) {
  struct Case {
    std::string rest, argument, expanded;
  } cases[] = {
      {"-url \"%1\"", "a b", "-url \"a b\""},          // already quoted: inserted as is
      {"%1", "a b", "\"a b\""},                        // quoted here
      {"%1", "plain", "plain"},
      {"", "x y", "\"x y\""},                          // no %1: the argument alone
      {"-new", "x y", "-new \"x y\""},                 // no %1: appended after a blank
      {"\"%1\"", "C:\\d\\", "\"C:\\d\\\\\""},          // would otherwise escape the template's quote
      {"\"%1\"", "a\"b", "\"a\\\"b\""},
      {"\"%1.txt\"", "d\\", "\"d\\.txt\""},            // no quote follows: backslash stays single
      {"-x=%1", "a b", "-x=\"a b\""},
      {"%1 %1", "k", "k k"},
      {"\\\"%1", "a b", "\\\"\"a b\""},                // \" is a literal quote, not an opening one
      {"%2 %1", "z", "%2 z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sx::expandCommandArguments(c.rest, c.argument), c.expanded) << c.rest << " / " << c.argument;
}

TEST(CommandLine, ExpandedArgumentArrivesWhole) {
  struct Case {
    std::string rest;
    std::vector<std::string> before, after;  // the template's own arguments around ours
  } cases[] = {
      {"%1", {}, {}},
      {"\"%1\"", {}, {}},
      {"-url \"%1\"", {"-url"}, {}},
      {"-open", {"-open"}, {}},
      {"-x %1 -y", {"-x"}, {"-y"}},
  };
  for (const Case& c : cases) {
    for (const std::string& argument : kHardArguments) {
      std::string line = "\"C:\\p.exe\" " + sx::expandCommandArguments(c.rest, argument);
      std::vector<std::string> expected = {"C:\\p.exe"};
      expected.insert(expected.end(), c.before.begin(), c.before.end());
      expected.push_back(argument);
      expected.insert(expected.end(), c.after.begin(), c.after.end());
      EXPECT_EQ(parseCommandLine(line), expected) << line;
    }
  }
}

TEST(CommandLine, RegisteredCommandStartsTheResolvedProgram) {
  std::map<std::string, std::string> installed = {
      {"C:\\Program Files\\B\\b.exe", "C:\\Program Files\\B\\b.exe"},
      {"viewer", "C:\\Windows\\viewer.exe"},  // found on the search path
  };
  auto resolve = [&](std::string_view name) {
    auto it = installed.find(std::string(name));
    return it == installed.end() ? std::string() : it->second;
  };
  struct Case {
    std::string command, argument, program, commandLine;
  } cases[] = {
      {"\"C:\\Program Files\\B\\b.exe\" -url \"%1\"", "http://h/a b", "C:\\Program Files\\B\\b.exe",
       "\"C:\\Program Files\\B\\b.exe\" -url \"http://h/a b\""},
      {"C:\\Program Files\\B\\b.exe %1", "x", "C:\\Program Files\\B\\b.exe", "\"C:\\Program Files\\B\\b.exe\" x"},
      {"viewer", "한 곡.mp3", "C:\\Windows\\viewer.exe", "\"C:\\Windows\\viewer.exe\" \"한 곡.mp3\""},
      {"\"C:\\missing.exe\" %1", "x", "", ""},
      {"\"%1\"", "C:\\evil.exe", "", ""},  // never run the argument itself
      {"%1", "viewer", "", ""},
      {"", "x", "", ""},
  };
  for (const Case& c : cases) {
    sx::ProgramStart start = sx::registeredCommand(c.command, c.argument, resolve);
    EXPECT_EQ(start.program, c.program) << c.command;
    EXPECT_EQ(start.commandLine, c.commandLine) << c.command;
  }
}

TEST(CommandLine, ShareRootOfNetworkPaths) {
  struct Case {
    std::string path, root;
  } cases[] = {
      {"\\\\server\\share\\music\\a.mp3", "\\\\server\\share"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"\\\\server\\share\\", "\\\\server\\share"},
      {"\\\\서버\\음악\\곡.mp3", "\\\\서버\\음악"},
      {"\\\\server", ""},
      {"\\\\server\\", ""},
      {"\\\\\\share", ""},
      {"\\\\?\\C:\\x", ""},
      {"\\\\.\\pipe\\x", ""},
      {"C:\\music", ""},
      {"\\music", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::shareRoot(c.path), c.root) << c.path;
}

TEST(CommandLine, DialogFilterBecomesDoubleNulList) {
  struct Case {
    std::string pairs, filter;
  } cases[] = {
      {"MP3 파일|*.mp3", "MP3 파일\0*.mp3\0\0"s},
      {"MP3|*.mp3|모든 파일|*.*|", "MP3\0*.mp3\0모든 파일\0*.*\0\0"s},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::dialogFilter(c.pairs), c.filter) << c.pairs;
}

}  // namespace
