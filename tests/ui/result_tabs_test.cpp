/*
 * Checks the bookkeeping behind the result tabs: which tab a search writes to, what closing a tab
 * does, how a running search locks its list, and how a found count is written. The tabs ask a
 * callback for a list's row count, and the fixture answers from a map, so a case sets its rows as
 * plain numbers. Searching and closing both take two steps: a choice or plan is compared first,
 * then the call that carries it out, and after that the labels, current index and returned keys.
 */
#include "ui/result_tabs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using sx::ResultTabs;
using Choice = ResultTabs::Choice;
using CloseAction = ResultTabs::CloseAction;

// Tabs given as (label, rows); list keys are 1, 2, 3 ... in tab order.
struct Fixture {
  // Declared before tabs, so it is built first and destroyed last, and the callback never reads a
  // dead map.
  std::map<ResultTabs::ListKey, int> rows;
  // The callback captures this, so a Fixture must stay where it was built. A key missing from the
  // map, such as the 99 given to a new tab, counts as 0 rows.
  ResultTabs tabs{[this](ResultTabs::ListKey list) { return rows.count(list) ? rows[list] : 0; }};

  explicit Fixture(const std::vector<std::pair<const char*, int>>& given, int current = 0) {
    ResultTabs::ListKey key = 1;
    for (const auto& [label, count] : given) {
      rows[key] = count;
      tabs.addTab(label, key++);
    }
    tabs.select(current);
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < tabs.count(); ++i) out.push_back(tabs.label(i));
    return out;
  }
};

TEST(ResultTabs, ChoosingTheTabForASearch) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> tabs;
    const char* label;
    Choice choice;
    // For NewTab this is the tab count before the search: two tabs give index 2, the place the tab
    // takes once useForSearch adds it.
    int index;
    std::vector<std::string> labelsAfter;
  };
  const std::vector<Case> cases = {
      {"the first tab, empty", {{"찾은결과", 0}}, "사랑", Choice::EmptyTab, 0, {"사랑"}},
      {"same label wins over an empty tab",
       {{"이별", 0}, {"사랑", 5}},
       "사랑",
       Choice::SameLabel,
       1,
       {"이별", "사랑"}},
      {"label compared exactly (case)", {{"love", 3}, {"x", 2}}, "LOVE", Choice::NewTab, 2, {"love", "x", "LOVE"}},
      {"first empty tab is relabelled", {{"a", 1}, {"b", 0}, {"c", 0}}, "d", Choice::EmptyTab, 1, {"a", "d", "c"}},
      {"all tabs hold rows: a new tab at the end", {{"a", 1}, {"b", 2}}, "c", Choice::NewTab, 2, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    Fixture f(c.tabs);
    const ResultTabs::SearchTab got = f.tabs.chooseForSearch(c.label);
    EXPECT_EQ(got.choice, c.choice) << c.what;
    EXPECT_EQ(got.index, c.index) << c.what;
    EXPECT_EQ(f.tabs.useForSearch(got, c.label, 99), c.index) << c.what;
    EXPECT_EQ(f.tabs.current(), c.index) << c.what;
    EXPECT_EQ(f.labels(), c.labelsAfter) << c.what;
    if (c.choice == Choice::NewTab) {
      EXPECT_EQ(f.tabs.currentList(), 99u) << c.what;
    }
  }
}

TEST(ResultTabs, ClosingATab) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> tabs;
    int current, close;
    CloseAction action;
    bool confirm;
    std::vector<std::string> labelsAfter;
    int currentAfter;
    // Tells whether another tab became current, not whether the index moved. Closing tab 0 while
    // tab 2 is current gives index 1 and false; closing current tab 1 of three keeps index 1 but
    // gives true.
    bool currentChanged;
  };
  const std::vector<Case> cases = {
      {"empty tab goes without asking", {{"a", 1}, {"b", 0}}, 0, 1, CloseAction::Remove, false, {"a"}, 0, false},
      {"tab with rows asks first", {{"a", 1}, {"b", 4}}, 0, 1, CloseAction::Remove, true, {"a"}, 0, false},
      {"current tab: the next one takes its place",
       {{"a", 1}, {"b", 1}, {"c", 1}},
       1,
       1,
       CloseAction::Remove,
       true,
       {"a", "c"},
       1,
       true},
      {"current last tab: the previous one", {{"a", 1}, {"b", 1}}, 1, 1, CloseAction::Remove, true, {"a"}, 0, true},
      {"a tab before the current one: current stays the same tab",
       {{"a", 0}, {"b", 1}, {"c", 1}},
       2,
       0,
       CloseAction::Remove,
       false,
       {"b", "c"},
       1,
       false},
      {"single tab with rows: kept, emptied, relabelled",
       {{"사랑", 7}},
       0,
       0,
       CloseAction::Clear,
       true,
       {"찾은결과"},
       0,
       false},
      {"single empty tab: relabelled without asking", {{"사랑", 0}}, 0, 0, CloseAction::Clear, false, {"찾은결과"}, 0,
       false},
      {"no such tab", {{"a", 1}}, 0, 3, CloseAction::Nothing, false, {"a"}, 0, false},
  };
  for (const auto& c : cases) {
    Fixture f(c.tabs, c.current);
    const ResultTabs::ClosePlan plan = f.tabs.planClose(c.close);
    EXPECT_EQ(plan.action, c.action) << c.what;
    EXPECT_EQ(plan.confirm, c.confirm) << c.what;
    // Read before close, because a removal shifts later tabs to lower indexes. The bound check
    // keeps index 3 of the one-tab case away from list().
    const ResultTabs::ListKey closedList = c.close < f.tabs.count() ? f.tabs.list(c.close) : 0;
    const ResultTabs::Closed closed = f.tabs.close(c.close);
    EXPECT_EQ(f.labels(), c.labelsAfter) << c.what;
    EXPECT_EQ(f.tabs.current(), c.currentAfter) << c.what;
    EXPECT_EQ(closed.currentChanged, c.currentChanged) << c.what;
    EXPECT_EQ(closed.removedList, c.action == CloseAction::Remove ? closedList : 0u) << c.what;
  }
}

TEST(ResultTabs, TheListASearchFillsIsLocked) {
  Fixture f({{"a", 3}, {"b", 5}}, 1);
  // The lock goes by list key, not by tab index: this is key 2, at index 1 for now.
  const ResultTabs::ListKey filled = f.tabs.list(1);
  f.tabs.setFilling(filled);

  EXPECT_EQ(f.tabs.planClose(1).action, CloseAction::Busy);
  // close refuses by itself, even when the caller ignores the Busy plan.
  EXPECT_EQ(f.tabs.close(1).removedList, 0u);
  EXPECT_EQ(f.tabs.count(), 2);
  EXPECT_FALSE(f.tabs.mayChange(filled));  // no clear, sort or row deletion
  EXPECT_TRUE(f.tabs.mayChange(f.tabs.list(0)));

  // Another tab may still close; the filled list keeps its lock under its new index.
  EXPECT_EQ(f.tabs.close(0).removedList, 1u);
  EXPECT_EQ(f.tabs.indexOf(filled), 0);
  EXPECT_EQ(f.tabs.planClose(0).action, CloseAction::Busy);

  f.tabs.setFilling(ResultTabs::kNoList);
  // With the lock gone, the plan is Clear and not Remove, because this is now the only tab.
  EXPECT_EQ(f.tabs.planClose(0).action, CloseAction::Clear);
}

TEST(ResultTabs, FoundCountText) {
  EXPECT_EQ(sx::foundCountText(0), "0");
  EXPECT_EQ(sx::foundCountText(1500), "1,500");
  EXPECT_EQ(sx::foundCountText(1234567), "1,234,567");
}

}  // namespace
