// The window picker's decisions: which window is marked as the mouse moves with the button held
// on the main window's surface, whose outline is drawn or removed, and what is picked on release.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace sx {

using PickerWindow = std::uintptr_t;  // a window handle as a number; 0 is none

// One step's effect. The outline is XOR-drawn, so erasing is drawing again; erase comes first.
struct PickerStep {
  PickerWindow erase = 0;   // remove this window's outline
  PickerWindow draw = 0;    // outline this window
  PickerWindow picked = 0;  // becomes the chat window (release only)
  bool operator==(const PickerStep&) const = default;
};

class WindowPicker {
 public:
  bool picking() const { return picking_; }
  PickerWindow marked() const { return marked_; }

  // The button went down on the surface: picking starts with nothing marked.
  PickerStep press();
  // The mouse moved over under (the innermost window at the cursor, 0 for none); own says it is
  // the main window or one of its children, which are never marked.
  PickerStep move(PickerWindow under, bool own);
  // The button came up: the outline goes and the marked window is picked.
  PickerStep release();
  // The capture went elsewhere (a menu, a box): the outline goes, nothing is picked.
  PickerStep cancel();

 private:
  bool picking_ = false;
  PickerWindow marked_ = 0;
};

struct OutlineRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const OutlineRect&) const = default;
};

// The three nested focus rectangles along the outer edge of a window of width x height, in
// window coordinates, outermost first.
std::array<OutlineRect, 3> pickerOutline(int width, int height);

}  // namespace sx
