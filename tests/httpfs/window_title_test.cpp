/*
 * Checks that a window title is cut at its first parenthesis and given the current state, so
 * repeated updates replace the old note instead of piling up.
 */
#include "httpfs/window_title.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTitle, TheStateReplacesWhatFollowedTheFirstParenthesis) {
  const struct {
    const char* title;
    bool online;
    const char* address;
    const char* shown;
  } cases[] = {
      {"MP3 파일 검색 프로그램 Ver 3.21", true, "", "MP3 파일 검색 프로그램 Ver 3.21"},
      {"MP3 파일 검색 프로그램 Ver 3.21", true, "203.0.113.7", "MP3 파일 검색 프로그램 Ver 3.21 (내IP=203.0.113.7)"},
      {"MP3 파일 검색 프로그램 Ver 3.21 (내IP=1.2.3.4)", true, "5.6.7.8", "MP3 파일 검색 프로그램 Ver 3.21 (내IP=5.6.7.8)"},
      {"원격 사용자 관리 (내IP=1.2.3.4)", false, "1.2.3.4", "원격 사용자 관리 (인터넷에 연결안됨)"},
      {"원격 사용자 관리 (인터넷에 연결안됨)", true, "", "원격 사용자 관리"},
  };
  // Offline wins over a known address, and online without an address leaves the bare title.
  for (const auto& c : cases) EXPECT_EQ(sx::titleWithState(c.title, c.online, c.address), c.shown) << c.title;
}

}  // namespace
