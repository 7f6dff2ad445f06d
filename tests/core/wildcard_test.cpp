#include "core/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Wildcard, MatchesBaseAndExtensionSeparately) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"Song.MP3", "*.mp3", true},
      {"ab.mp3", "*.txt", false},
      {"xyz.mp3", "*abc.mp3", true},  // pattern text behind "*" is not looked at
      {"song.mp3", "s*.*", true},
      {"song.mp3", "a*.*", false},
      {"a.b.mp3", "*.mp3", true},  // split at the last "."
      {"a.b.mp3", "a.*", false},   // base "a" against "a.b"
      {"A.MP3", "a.mp3", true},
      {"ab.mp3", "a?.mp3", true},
      {"a.mp3", "a?.mp3", false},  // "?" needs a character
      {"a.mp3", "a.mp?", true},
      {"abc.mp3", "ab.mp3", false},
      {"ab.mp3", "abc.mp3", false},
      {".mp3", "*.mp3", true},
      // Without ".", the extension part is empty.
      {"README", "*", true},
      {"README.txt", "*", false},
      {"README", "*.*", true},
      {"README", "*.txt", false},
      {"", "*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.pattern);
    EXPECT_EQ(sx::matchWildcard(c.name, c.pattern), c.match);
  }
}

TEST(Wildcard, TwoByteCharactersAreUnits) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"노래.mp3", "??.mp3", true},
      {"노래.mp3", "?.mp3", false},
      {"노래.mp3", "???.mp3", false},
      {"노래1.MP3", "노래?.mp3", true},
      {"노래.mp3", "노*.mp3", true},
      {"노래.mp3", "가*.mp3", false},
      {"똠.mp3", "\x8C\x43.mp3", false},  // 똠 is 8C 63; folding its trail byte would give 8C 43
      {"\x8C\x43.mp3", "똠.mp3", false},
      {"a\x95\x2E" "b.mp3", "a?b.mp3", true},  // the pair's trail byte is not a "."
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.pattern);
    EXPECT_EQ(sx::matchWildcard(c.name, c.pattern), c.match);
  }
}

}  // namespace
