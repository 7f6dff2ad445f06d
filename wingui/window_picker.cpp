/*
 * Turns button and mouse events into erase, draw and pick steps by comparing each target with the
 * one marked window remembered between calls.
 */
#include "wingui/window_picker.h"

namespace sx {

PickerStep WindowPicker::press() {
  // An outline left by a release that never came would otherwise stay on the screen.
  PickerStep step{marked_, 0, 0};
  picking_ = true;
  marked_ = 0;
  return step;
}

PickerStep WindowPicker::move(PickerWindow under, bool own) {
  if (!picking_) return {};
  const PickerWindow window = own ? 0 : under;
  if (window == marked_) return {};
  PickerStep step{marked_, window, 0};
  marked_ = window;
  return step;
}

PickerStep WindowPicker::release() {
  if (!picking_) return {};
  PickerStep step{marked_, 0, marked_};
  // Cleared so that a cancel() after the release erases nothing; another XOR would draw the
  // outline again.
  picking_ = false;
  marked_ = 0;
  return step;
}

PickerStep WindowPicker::cancel() {
  PickerStep step{marked_, 0, 0};
  picking_ = false;
  marked_ = 0;
  return step;
}

std::array<OutlineRect, 3> pickerOutline(int width, int height) {
  std::array<OutlineRect, 3> rects;
  // A 100 x 50 window gives 0,0,100,50, then 1,1,99,49, then 2,2,98,48.
  for (int i = 0; i < 3; ++i) rects[static_cast<std::size_t>(i)] = {i, i, width - i, height - i};
  return rects;
}

}  // namespace sx
