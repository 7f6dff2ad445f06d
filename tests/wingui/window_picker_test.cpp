/*
 * Drives a window picker through scripted presses, moves, releases and cancels, comparing the step
 * returned for each input with a table, then the final marked window and picking state. A step
 * names the outline to erase, the one to draw and the window picked, 0 meaning none, so the logic
 * runs without real windows. A second test fixes the outline geometry.
 */
#include "wingui/window_picker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sx::PickerStep;
using sx::PickerWindow;

enum class Event { Press, Move, MoveOwn, Release, Cancel };
struct Input {
  Event event;
  PickerWindow under = 0;
};

// Turns one scripted input into a picker call. in.under is read only for the two moves; MoveOwn
// differs from Move just in the flag saying that the window is the main window or one of its
// children.
PickerStep run(sx::WindowPicker& picker, const Input& in) {
  switch (in.event) {
    case Event::Press: return picker.press();
    case Event::Move: return picker.move(in.under, false);
    case Event::MoveOwn: return picker.move(in.under, true);
    case Event::Release: return picker.release();
    case Event::Cancel: return picker.cancel();
  }
  return {};
}

struct Case {
  const char* name;
  std::vector<Input> inputs;
  std::vector<PickerStep> steps;  // {erase, draw, picked} per input
  PickerWindow markedAfter;
  bool pickingAfter;
};

// Distinct and nonzero, because 0 means no window.
constexpr PickerWindow A = 0x1000, B = 0x2000, Own = 0x3000;

TEST(WindowPicker, MarksOutlinesAndPicksByTable) {
  const Case cases[] = {
      {"press, over A, release picks A",
       {{Event::Press}, {Event::Move, A}, {Event::Release}},
       {{0, 0, 0}, {0, A, 0}, {A, 0, A}}, 0, false},
      {"moving on within A draws nothing more",
       {{Event::Press}, {Event::Move, A}, {Event::Move, A}},
       {{0, 0, 0}, {0, A, 0}, {0, 0, 0}}, A, true},
      {"A to B: A's outline goes before B's is drawn",
       {{Event::Press}, {Event::Move, A}, {Event::Move, B}, {Event::Release}},
       {{0, 0, 0}, {0, A, 0}, {A, B, 0}, {B, 0, B}}, 0, false},
      {"the main window or its children unmark and are never picked",
       {{Event::Press}, {Event::Move, A}, {Event::MoveOwn, Own}, {Event::Release}},
       {{0, 0, 0}, {0, A, 0}, {A, 0, 0}, {0, 0, 0}}, 0, false},
      {"no window under the cursor unmarks",
       {{Event::Press}, {Event::Move, A}, {Event::Move, 0}},
       {{0, 0, 0}, {0, A, 0}, {A, 0, 0}}, 0, true},
      {"release without a move picks nothing",
       {{Event::Press}, {Event::Release}},
       {{0, 0, 0}, {0, 0, 0}}, 0, false},
      {"moves and releases without a press do nothing",
       {{Event::Move, A}, {Event::Release}},
       {{0, 0, 0}, {0, 0, 0}}, 0, false},
      {"the capture lost: outline removed, nothing picked, later moves ignored",
       {{Event::Press}, {Event::Move, A}, {Event::Cancel}, {Event::Move, B}, {Event::Release}},
       {{0, 0, 0}, {0, A, 0}, {A, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, false},
      {"a second press erases an outline a lost release left",
       {{Event::Press}, {Event::Move, A}, {Event::Press}, {Event::Release}},
       {{0, 0, 0}, {0, A, 0}, {A, 0, 0}, {0, 0, 0}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sx::WindowPicker picker;
    // ASSERT rather than EXPECT: the loop indexes steps by input number, so a shorter steps list
    // would be read past its end.
    ASSERT_EQ(c.inputs.size(), c.steps.size());
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      const PickerStep step = run(picker, c.inputs[i]);
      EXPECT_EQ(step.erase, c.steps[i].erase) << "input " << i;
      EXPECT_EQ(step.draw, c.steps[i].draw) << "input " << i;
      EXPECT_EQ(step.picked, c.steps[i].picked) << "input " << i;
    }
    // Shows what the steps cannot: a repeated move over A returns an empty step, yet A must stay
    // marked.
    EXPECT_EQ(picker.marked(), c.markedAfter);
    EXPECT_EQ(picker.picking(), c.pickingAfter);
  }
}

// The last two numbers are right and bottom, not sizes: 1, 1, 199, 99 lies one pixel inside 0, 0,
// 200, 100 on all four sides.
TEST(WindowPicker, OutlineIsThreeNestedRectanglesAlongTheOuterEdge) {
  const auto r = sx::pickerOutline(200, 100);
  EXPECT_EQ(r[0], (sx::OutlineRect{0, 0, 200, 100}));
  EXPECT_EQ(r[1], (sx::OutlineRect{1, 1, 199, 99}));
  EXPECT_EQ(r[2], (sx::OutlineRect{2, 2, 198, 98}));
}

}  // namespace
