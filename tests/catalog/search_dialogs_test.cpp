/*
 * Checks the rules behind the search method and target dialogs without opening a window. Stored
 * method bits become MethodControls, a click on AND or OR changes them, and methodFromControls
 * turns them into bits again, which need not equal the stored ones when those held an unknown mode
 * or bit.
 */
#include "catalog/search_dialogs.h"

#include <gtest/gtest.h>

#include "catalog/search.h"

namespace {

using sx::MethodControls;

TEST(SearchMethodDialog, ControlsOfStoredMethodsAndBack) {
  struct Case {
    int stored;
    int mode;
    bool blanks, upper, andWords, orWords;
    int written;  // what "입력" stores for the controls shown
  };
  // 560 is 0x200 for AND, 0x20 for ignoring blanks and 0x10 for ignoring case, with mode 0. The
  // last column shows what is lost on the way through the controls: 0x0F comes back as 0.
  const Case cases[] = {
      {560, 0, true, true, true, false, 560},            // the default: contains, both options, AND
      {sx::kMatchPrefix | sx::kOrWords, 1, false, false, false, true, 0x401},
      {sx::kMatchWhole | sx::kIgnoreCase, 2, false, true, false, false, 0x12},
      {0, 0, false, false, false, false, 0},
      {0x0F, 0, false, false, false, false, 0},           // no button for mode 15: contains
      {sx::kAndWords | sx::kOrWords, 0, false, false, true, false, 0x200},  // both: AND stays
      {0x100 | sx::kIgnoreBlanks, 0, true, false, false, false, 0x20},      // unknown bits go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const MethodControls shown = sx::methodControls(c.stored);
    EXPECT_EQ(shown.mode, c.mode);
    EXPECT_EQ(shown.ignoreBlanks, c.blanks);
    EXPECT_EQ(shown.ignoreCase, c.upper);
    EXPECT_EQ(shown.andWords, c.andWords);
    EXPECT_EQ(shown.orWords, c.orWords);
    EXPECT_EQ(sx::methodFromControls(shown), c.written);
  }
}

TEST(SearchMethodDialog, AndAndOrExcludeEachOtherWithTheirNotice) {
  struct Case {
    bool andBefore, orBefore;
    bool clickAnd, tickedAfterClick;
    bool andAfter, orAfter;
    const char* notice;
  };
  const Case cases[] = {
      {false, true, true, true, true, false, sx::kAndWordsNotice},   // AND ticked clears OR
      {true, false, false, true, false, true, sx::kOrWordsNotice},   // OR ticked clears AND
      {true, false, true, false, false, false, ""},                  // AND unticked: neither
      {false, true, false, false, false, false, ""},
      {false, false, true, true, true, false, sx::kAndWordsNotice},
  };
  for (const Case& c : cases) {
    MethodControls m;
    m.andWords = c.andBefore;
    m.orWords = c.orBefore;
    // The tick state passed in is the one after the click, because the button has already changed
    // by itself; the function's task is to clear the other box.
    sx::onWordsClicked(m, c.clickAnd, c.tickedAfterClick);
    EXPECT_EQ(m.andWords, c.andAfter);
    EXPECT_EQ(m.orWords, c.orAfter);
    EXPECT_STREQ(sx::wordsNotice(m), c.notice);
  }
}

TEST(SearchTargetDialog, AllToggleAndAccept) {
  EXPECT_EQ(sx::toggleAllTargets(0), sx::kAllTargets);
  EXPECT_EQ(sx::toggleAllTargets(sx::kAllTargets), 0);
  EXPECT_EQ(sx::toggleAllTargets(1 << 14), 0);  // one ticked box is enough to clear them all
  EXPECT_EQ(sx::toggleAllTargets(sx::kDefaultSearchTargets), 0);

  // Starting from -1 shows that a refused choice leaves the stored value untouched. The accepted
  // 8319 is 8192 + 127, that is bits 0 to 6 and bit 13.
  int stored = -1;
  EXPECT_FALSE(sx::acceptTargets(0, &stored));
  EXPECT_FALSE(sx::acceptTargets(1 << 15, &stored));  // no box of the dialog
  EXPECT_EQ(stored, -1);
  EXPECT_TRUE(sx::acceptTargets(sx::kDefaultSearchTargets, &stored));
  EXPECT_EQ(stored, 8319);
  EXPECT_STREQ(sx::kTargetNames[0], "파일명");
  EXPECT_STREQ(sx::kTargetNames[13], "음질");
}

}  // namespace
