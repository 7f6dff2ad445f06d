/*
 * Works through the arithmetic of window layout with plain numbers: children following a dialog
 * that changes size, dialog units, a stored window brought back onto the screen, splitter drags,
 * and the paths given to and taken from a folder browser. A Box holds left, top, right and bottom,
 * while a WindowRect holds left, top, width and height. TemplateLayout keeps state between calls,
 * since it places a child from the box and client size remembered for its number.
 */
#include "wingui/layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "wingui/browse_folder.h"

namespace {

using sx::Box;
using sx::Extent;
using sx::WindowRect;

TEST(Layout, ResizeRuleMovesWidensOrLeavesEachChild) {
  // Anchors at (100, 50); the dialog grows by 30 across and 20 down.
  struct Case {
    const char* what;
    Box child, expected;
  };
  // Each direction is decided alone: a left edge past the anchor moves the child, otherwise a
  // right edge past it widens the child, otherwise it stays. The main control spans 100 with 20 to
  // 300 and widens to 330; downwards it spans 50 with 40 to 200 and grows to 220.
  const Case cases[] = {
      {"right of the anchor: moves", {120, 10, 180, 30}, {150, 10, 210, 30}},
      {"spans the x anchor: widens", {10, 10, 180, 30}, {10, 10, 210, 30}},
      {"wholly left of the anchor: stays", {10, 10, 90, 30}, {10, 10, 90, 30}},
      {"right edge on the anchor: stays", {10, 10, 100, 30}, {10, 10, 100, 30}},
      {"left edge on the anchor: widens, not moves", {100, 10, 180, 30}, {100, 10, 210, 30}},
      {"below the anchor: moves down", {10, 60, 90, 80}, {10, 80, 90, 100}},
      {"spans the y anchor: grows", {10, 40, 90, 80}, {10, 40, 90, 100}},
      {"main control: widens and grows", {20, 40, 300, 200}, {20, 40, 330, 220}},
      {"size grip at the corner: moves both ways", {290, 190, 300, 200}, {320, 210, 330, 220}},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::resizedChild(c.child, 100, 50, 30, 20), c.expected) << c.what;
  // A shrinking dialog uses the same rule with negative changes.
  EXPECT_EQ(sx::resizedChild({120, 60, 180, 80}, 100, 50, -30, -20), (Box{90, 40, 150, 60}));
}

// Shrinking far below the controls and growing again gives back the first layout, and below the
// minimum the children stay as at the minimum.
TEST(Layout, TemplateLayoutComesBackAfterAnyShrinkAndStopsAtTheMinimum) {
  sx::TemplateLayout layout;
  const Extent start{400, 300}, minimum{300, 200};
  const Box button{320, 10, 380, 30}, list{10, 120, 390, 280}, status{10, 285, 390, 298};
  layout.remember(1, button, start, minimum);
  layout.remember(2, list, start, minimum);
  layout.remember(3, status, start, minimum);
  // The empty box is what place() gives back for an unknown number, so a lost child would show as
  // a mismatch.
  auto at = [&](Extent client) {
    return std::vector<Box>{layout.place(1, {}, client, minimum, 200, 120), layout.place(2, {}, client, minimum, 200, 120),
                            layout.place(3, {}, client, minimum, 200, 120)};
  };
  EXPECT_EQ(at(start), (std::vector<Box>{button, list, status}));
  // With anchors at 200 and 120 and 100 more each way, the list starts exactly on the lower anchor
  // and so grows, while the status line starts below it and moves down.
  EXPECT_EQ(at({500, 400}), (std::vector<Box>{{420, 10, 480, 30}, {10, 120, 490, 380}, {10, 385, 490, 398}}));
  const std::vector<Box> atMinimum = {{220, 10, 280, 30}, {10, 120, 290, 180}, {10, 185, 290, 198}};
  EXPECT_EQ(at(minimum), atMinimum);
  EXPECT_EQ(at({100, 60}), atMinimum) << "below the minimum nothing moves further";
  // Each direction stops at the minimum alone: the width of 350 takes 50 off, the height of 60
  // counts as 200 and takes 100 off.
  EXPECT_EQ(at({350, 60}), (std::vector<Box>{{270, 10, 330, 30}, {10, 120, 340, 180}, {10, 185, 340, 198}}));
  EXPECT_EQ(at(start), (std::vector<Box>{button, list, status})) << "and back, whatever came before";
  // A child made later is remembered at the size it was made for; one never remembered stays.
  layout.remember(4, {10, 120, 290, 180}, {100, 60}, minimum);
  // The 100 x 60 given for child 4 counts as the minimum 300 x 200, so the start size adds 100
  // each way.
  EXPECT_EQ(layout.place(4, {}, start, minimum, 200, 120), list);
  EXPECT_FALSE(layout.knows(5));
  EXPECT_EQ(layout.place(5, {1, 2, 3, 4}, start, minimum, 200, 120), (Box{1, 2, 3, 4}));
  layout.forget(4);
  EXPECT_FALSE(layout.knows(4));
}

TEST(Layout, DialogUnitsToPixels) {
  // Base units 8 x 16 (a common 96 dpi system font): 4 horizontal units per base width.
  EXPECT_EQ(sx::dialogUnitsToPixels(364, 165, 8, 16), (Extent{728, 330}));
  // 52 x 13 / 8 is 84.5; the fraction is dropped.
  EXPECT_EQ(sx::dialogUnitsToPixels(110, 52, 6, 13), (Extent{165, 84}));
  EXPECT_EQ(sx::dialogUnitsToPixels(8, 8, 7, 15), (Extent{14, 15}));  // the size grip
}

TEST(Layout, RestoredWindowKeptOnScreen) {
  const sx::ScreenMetrics screen{1024, 768, 20};
  struct Case {
    const char* what;
    WindowRect stored;
    Extent minimum;
    WindowRect expected;
  };
  // The size is settled before the place: 50 x 40 at 950, 700 first becomes 200 x 150, and then
  // has to start at 1024 - 200 = 824 and 768 - 150 = 618.
  const Case cases[] = {
      {"inside: unchanged", {100, 100, 400, 300}, {0, 0}, {100, 100, 400, 300}},
      {"hangs over the right edge", {900, 100, 400, 300}, {0, 0}, {624, 100, 400, 300}},
      {"hangs below the bottom", {100, 700, 400, 300}, {0, 0}, {100, 468, 400, 300}},
      {"left of the screen", {-50, -10, 400, 300}, {0, 0}, {0, 0, 400, 300}},
      {"larger than the screen", {10, 10, 2000, 1000}, {0, 0}, {0, 0, 1024, 768}},
      {"smaller than the minimum", {100, 100, 50, 40}, {200, 150}, {100, 100, 200, 150}},
      {"minimum pushes it over the edge", {950, 700, 50, 40}, {200, 150}, {824, 618, 200, 150}},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::keepOnScreen(c.stored, screen, c.minimum), c.expected) << c.what;
}

TEST(Splitter, KeyAndValue) {
  EXPECT_EQ(sx::splitterKey("RemoteUserMan", 104, 105), "RemoteUserMan104_105");
  EXPECT_EQ(sx::splitterValue(120, 80), "120 80");
}

TEST(Splitter, OffsetKeepsBothMinimums) {
  // Upper 100 px (minimum 40), lower 80 px (minimum 30): offsets from -60 to +50.
  struct Case {
    int offset, expected;
  };
  // The limits are 40 - 100 = -60, where the upper part reaches its minimum, and 80 - 30 = 50,
  // where the lower part does.
  const Case cases[] = {{0, 0}, {25, 25}, {-25, -25}, {50, 50}, {51, 50}, {500, 50}, {-60, -60}, {-61, -60},
                        {-500, -60}};
  for (const auto& c : cases) EXPECT_EQ(sx::clampSplitOffset(c.offset, 100, 80, 40, 30), c.expected) << c.offset;
  // Both already below their minimums: nothing moves rather than squeezing one further.
  EXPECT_EQ(sx::clampSplitOffset(10, 30, 20, 40, 30), 0);
  EXPECT_EQ(sx::clampSplitOffset(-10, 30, 20, 40, 30), 0);
}

TEST(Splitter, StoredSizesClampedAtStart) {
  struct Case {
    const char* what;
    std::optional<std::string_view> stored;
    std::optional<int> expected;
  };
  // The result is the stored upper size less the present 100, held between -60 and 50: 130 gives
  // 30, 400 gives 300 and so 50, and 5 gives -95 and so -60.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt},
      {"not a number", "abc", std::nullopt},
      {"upper was taller", "130 50", 30},
      {"upper was shorter", "70 110", -30},
      {"from a larger window: lower keeps its minimum", "400 300", 50},
      {"upper below its minimum", "5 175", -60},
      {"only the upper size", "110", 10},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::restoredSplitChange(c.stored, 100, 80, 40, 30), c.expected) << c.what;
}

TEST(Splitter, GripBarAndMove) {
  const Box upper{10, 10, 200, 110}, lower{5, 116, 210, 196};
  const Box grip = sx::splitGripArea(upper, lower, false);
  EXPECT_EQ(grip, (Box{5, 110, 210, 116}));
  // The bar is 4 pixels thick around 113, the middle of the 6 pixel grip.
  EXPECT_EQ(sx::splitTrackingBar(grip, 0, false), (Box{5, 111, 210, 115}));
  EXPECT_EQ(sx::splitTrackingBar(grip, -20, false), (Box{5, 91, 210, 95}));
  Box a = upper, b = lower;
  // Only the facing edges move, both by the same amount, so the gap of 6 pixels stays.
  sx::applySplit(a, b, 15, false);
  EXPECT_EQ(a, (Box{10, 10, 200, 125}));
  EXPECT_EQ(b, (Box{5, 131, 210, 196}));

  const Box left{10, 20, 100, 200}, right{106, 10, 300, 190};
  const Box columnGrip = sx::splitGripArea(left, right, true);
  EXPECT_EQ(columnGrip, (Box{100, 10, 106, 200}));
  EXPECT_EQ(sx::splitTrackingBar(columnGrip, 7, true), (Box{108, 10, 112, 200}));
  a = left, b = right;
  sx::applySplit(a, b, -10, true);
  EXPECT_EQ(a, (Box{10, 20, 90, 200}));
  EXPECT_EQ(b, (Box{96, 10, 300, 190}));
}

TEST(FolderBrowser, StartAndResultPaths) {
  struct Case {
    const char* path;
    const char* start;
  };
  // The closing backslash goes, except where it makes the path a root: C: alone would mean the
  // current folder of that drive.
  const Case cases[] = {
      {"C:\\Music\\", "C:\\Music"},  {"C:\\Music", "C:\\Music"}, {"C:\\", "C:\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\"}, {"\\\\server\\share\\곡\\", "\\\\server\\share\\곡"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::folderBrowserStart(c.path), c.start) << c.path;
  // The way back adds a backslash unless one is there, and an empty path stays empty rather than
  // turning into a root.
  EXPECT_EQ(sx::folderBrowserResult("C:\\음악"), "C:\\음악\\");
  EXPECT_EQ(sx::folderBrowserResult("C:\\"), "C:\\");
  EXPECT_EQ(sx::folderBrowserResult(""), "");
}

}  // namespace
