#include "catalog/search_start.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchStart, TypedGenreBecomesUserGenreOnlyWhenNew) {
  const std::vector<std::string> users = {"트로트", "K-Pop"};
  struct Case {
    const char* genre;
    bool added;
  };
  const Case cases[] = {
      {"", false},        {"Rock", false},   {"rock", false},  // ID3 names, any case
      {"Soundtrack", false},                 // a fixed name that is also an ID3 genre
      {"트로트", false},  {"k-pop", false},  // already a user genre
      {"발라드", true},   {"Rock2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::isNewUserGenre(c.genre, users), c.added) << c.genre;
}

TEST(SearchStart, LabelIsFirstNonEmptyTerm) {
  sx::Query item;
  item.general = false;
  item.terms = {"", "", "ARTIST", "ALBUM", "", "", ""};
  EXPECT_EQ(sx::searchLabel(item), "ARTIST");
  sx::Query general;
  general.terms = {"LOVE&SONG"};
  EXPECT_EQ(sx::searchLabel(general), "LOVE&SONG");
  EXPECT_EQ(sx::searchLabel(sx::Query{}), "");
}

TEST(SearchStart, EndOfSearch) {
  struct Case {
    long long found;
    bool stopped, stopRequested, general;
    const char* message;
    bool remember, notify;
  };
  const Case cases[] = {
      {3, false, false, true, "", true, false},
      {3, false, false, false, "", false, false},  // an item search has no search string to keep
      {0, false, false, true, sx::kMsgNothingFound, false, true},
      {2, false, false, true, "찾을 위치 C:\\MP3\\*.mp3는 새로고침을 해야 검색이 됩니다", true, true},
      {2, true, true, true, "", true, false},  // stopped: rows found so far stay remembered, no message
      {0, true, true, true, sx::kMsgNothingFound, false, false},
      {0, false, true, true, sx::kMsgNothingFound, false, false},  // stop asked as the last list ended
  };
  for (const Case& c : cases) {
    sx::SearchOutcome outcome;
    outcome.counts.found = c.found;
    outcome.stopped = c.stopped;
    outcome.message = c.message;
    outcome.focus = 98;
    const sx::SearchEnd end = sx::searchEnd(outcome, c.general, c.stopRequested);
    EXPECT_EQ(end.rememberSearchText, c.remember) << c.found << c.message;
    EXPECT_EQ(end.notify, c.notify) << c.found << c.message;
    if (c.notify) {
      EXPECT_EQ(end.message, c.message);
      EXPECT_EQ(end.focus, 98);
    }
  }
}

}  // namespace
