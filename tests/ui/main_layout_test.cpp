/*
 * Checks the window geometry as plain arithmetic, with no window created. The resize cases push a
 * list of boxes through one call and then back again, the size cases turn font base units into
 * pixels, and the placement cases pull a stored rectangle onto the screen.
 */
#include "ui/main_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sx::ChildBox;

TEST(MainLayout, ChildrenFollowTheAnchors) {
  // Anchors: strip left edge x = 300, result list top y = 120. Window grows by (50, 30).
  struct Case {
    const char* what;
    ChildBox before, after;
  };
  // In the result list row, 5 < 300 < 395, so the right edge gains 50 and becomes 445. Its top
  // lies exactly on 120 and stays, while the bottom goes from 300 to 330.
  const Case cases[] = {
      {"search field left of the strip and above the list stays", {91, 10, 10, 200, 30}, {91, 10, 10, 200, 30}},
      {"animation strip: starts at the anchor, widens", {83, 300, 5, 304, 100}, {83, 300, 5, 354, 100}},
      {"button right of the strip moves right", {46, 320, 10, 380, 30}, {46, 370, 10, 430, 30}},
      {"result list: spans x, starts at y: widens and grows", {104, 5, 120, 395, 300}, {104, 5, 120, 445, 330}},
      {"tab control spanning both anchors", {102, 2, 100, 398, 305}, {102, 2, 100, 448, 335}},
      {"status line below the list moves down", {116, 5, 310, 200, 325}, {116, 5, 340, 200, 355}},
      {"button right of the strip and below the list moves both ways", {73, 320, 310, 380, 330},
       {73, 370, 340, 430, 360}},
      {"right edge exactly on the anchor does not widen", {90, 10, 40, 300, 60}, {90, 10, 40, 300, 60}},
  };
  std::vector<ChildBox> children;
  for (const auto& c : cases) children.push_back(c.before);
  sx::resizeMainChildren(children, 300, 120, 50, 30);
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i], cases[i].after) << cases[i].what;

  // Shrinking back restores the layout exactly.
  sx::resizeMainChildren(children, 300, 120, -50, -30);
  // The same anchors serve the way back, because growing left the strip's left edge at 300 and the
  // list's top at 120.
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i], cases[i].before) << cases[i].what;
}

TEST(MainLayout, StripAndMinimumSize) {
  EXPECT_FALSE(sx::stripVisible(3));
  EXPECT_FALSE(sx::stripVisible(7));
  EXPECT_TRUE(sx::stripVisible(8));
  // Base units 6 x 13 (a common dialog font): 364 * 6 / 4, 165 * 13 / 8.
  EXPECT_EQ(sx::mainMinimumSize(6, 13), (sx::PixelSize{546, 268}));
  // 364 * 8 / 4 = 728 and 165 * 16 / 8 = 330. The 268 above is 268.125 with the fraction dropped.
  EXPECT_EQ(sx::mainMinimumSize(8, 16), (sx::PixelSize{728, 330}));
}

TEST(MainLayout, RestoredPlaceIsKeptOnTheScreen) {
  const sx::ScreenMetrics screen{1024, 768, 20};
  const sx::PixelSize minimum{546, 268};
  struct Case {
    const char* what;
    sx::WindowRect stored, expected;
  };
  // These rectangles hold a place and a size, not four edges: a width of 600 on a 1024 screen
  // allows a left of at most 1024 - 600 = 424, and a height of 400 a top of at most 368.
  const Case cases[] = {
      {"fits: unchanged", {10, 20, 700, 500}, {10, 20, 700, 500}},
      {"smaller than the minimum grows", {10, 20, 100, 50}, {10, 20, 546, 268}},
      {"larger than the screen shrinks", {0, 0, 3000, 2000}, {0, 0, 1024, 768}},
      {"hanging off the right and bottom moves back", {900, 700, 600, 400}, {424, 368, 600, 400}},
      {"negative place comes to the edge", {-200, -50, 600, 400}, {0, 0, 600, 400}},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::clampMainPlacement(c.stored, minimum, screen), c.expected) << c.what;
}

}  // namespace
