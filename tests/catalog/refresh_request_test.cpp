// What "작성" hands to the build, the end text, and the status hand-off between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "catalog/refresh_request.h"

namespace {

TEST(RefreshRequest, EveryLocationGoesWithItsSelectedFlagOrNothingIsSelected) {
  const std::vector<std::string> locations = {"C:\\MP3\\", "D:\\가요\\*.*", "\\\\server\\share\\"};
  struct Case {
    const char* what;
    std::vector<bool> selected;
    bool ok;
    std::vector<bool> handedOn;
  };
  const Case cases[] = {
      {"nothing selected", {false, false, false}, false, {}},
      {"no flags at all", {}, false, {}},
      {"the middle one", {false, true, false}, true, {false, true, false}},
      {"short flag list: the rest unselected", {true}, true, {true, false, false}},
      {"all", {true, true, true}, true, {true, true, true}},
  };
  for (const Case& c : cases) {
    const sx::RefreshRequest r = sx::refreshRequest(locations, c.selected, true, "기본검색", "C:\\Sonarix\\");
    EXPECT_EQ(r.ok, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_STREQ(r.message, "드라이브를 선택하세요") << c.what;
      continue;
    }
    EXPECT_EQ(r.job.locations, locations) << c.what;  // the group list joins the unselected ones too
    EXPECT_EQ(r.job.selected, c.handedOn) << c.what;
    EXPECT_TRUE(r.job.rebuild) << c.what;
    EXPECT_EQ(r.job.groupTitle, "기본검색") << c.what;
    EXPECT_EQ(r.job.listFolder, "C:\\Sonarix\\") << c.what;
  }
  // No locations at all: nothing can be selected.
  EXPECT_FALSE(sx::refreshRequest({}, {true}, false, "x", "").ok);
}

TEST(RefreshRequest, GroupTitleIsCutAtFortyBytesOnACharacterBoundary) {
  const std::string title = std::string(39, 'a') + "가나";  // 39 + 2 + 2 bytes
  const sx::RefreshRequest r = sx::refreshRequest({"C:\\"}, {true}, false, title, "");
  EXPECT_EQ(r.job.groupTitle, std::string(39, 'a'));
  EXPECT_EQ(sx::refreshRequest({"C:\\"}, {true}, false, std::string(38, 'a') + "가나", "").job.groupTitle,
            std::string(38, 'a') + "가");
}

TEST(RefreshRequest, ListFolderIsTheSettingsFilesFolder) {
  EXPECT_EQ(sx::listFolderOf("C:\\Program Files\\Sonarix\\sonarix.INI"), "C:\\Program Files\\Sonarix\\");
  EXPECT_EQ(sx::listFolderOf("sonarix.INI"), "");
}

TEST(RefreshRequest, EndText) {
  sx::ListBuildSummary done;
  done.locations.resize(2);
  done.locations[0].built = true;
  done.locations[0].counts.files = 3;
  done.locations[1].built = false;  // not selected: its old count is not this build's
  done.locations[1].counts.files = 50;
  EXPECT_EQ(sx::buildEndText(done), "목록 작성을 마쳤습니다 (파일 3개)");
  sx::ListBuildSummary problem = done;
  problem.problems.push_back("D:\\ 목록 파일을 만들 수 없습니다");
  EXPECT_EQ(sx::buildEndText(problem), "D:\\ 목록 파일을 만들 수 없습니다");
  sx::ListBuildSummary two = problem;
  two.problems.push_back("E:\\ 오프라인");
  EXPECT_EQ(sx::buildEndText(two), "D:\\ 목록 파일을 만들 수 없습니다 / E:\\ 오프라인");  // each one named
  sx::ListBuildSummary stopped = problem;
  stopped.stopped = true;
  EXPECT_EQ(sx::buildEndText(stopped), "목록 작성을 중단했습니다");
}

TEST(TextHandOff, OneNoticePerTakeAndTheLatestTextWins) {
  sx::TextHandOff handOff;
  EXPECT_FALSE(handOff.take().has_value());
  EXPECT_TRUE(handOff.put("a (1)"));
  EXPECT_FALSE(handOff.put("a (2)"));  // a notice is on its way: no second one
  EXPECT_EQ(handOff.take().value_or(""), "a (2)");
  EXPECT_FALSE(handOff.take().has_value());
  EXPECT_TRUE(handOff.put("b"));  // taken: the next text is announced again

  // A writer thread and a taker: every notice finds a text, and the last text arrives.
  sx::TextHandOff shared;
  std::atomic<int> notices{0};
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i <= 2000; ++i)
      if (shared.put(std::to_string(i))) ++notices;
    done = true;
  });
  std::string last;
  int taken = 0;
  while (!done || last != "2000") {
    if (std::optional<std::string> t = shared.take()) {
      last = *t;
      ++taken;
    }
  }
  writer.join();
  EXPECT_EQ(last, "2000");
  EXPECT_EQ(taken, notices.load());
}

}  // namespace
