/*
 * Moves and stretches child boxes when the main window is resized, and holds the window's size and
 * place within its minimum and the screen.
 */
#include "ui/main_layout.h"

#include <algorithm>

namespace sx {

// A box wholly beyond an anchor moves, one that spans it stretches, and one before it stays.
void resizeMainChildren(std::vector<ChildBox>& children, int anchorX, int anchorY, int dx, int dy) {
  for (ChildBox& c : children) {
    if (c.left > anchorX) {
      c.left += dx;
      c.right += dx;
    } else if (c.right > anchorX) {
      c.right += dx;
    }
    if (c.top > anchorY) {
      c.top += dy;
      c.bottom += dy;
    } else if (c.bottom > anchorY) {
      c.bottom += dy;
    }
  }
}

PixelSize mainMinimumSize(int baseUnitX, int baseUnitY) {
  // With base units of 8 by 16 this gives 378 * 8 / 4 = 756 by 244 * 16 / 8 = 488 pixels.
  return {kMainMinimumWidthUnits * baseUnitX / 4, kMainMinimumHeightUnits * baseUnitY / 8};
}

WindowRect clampMainPlacement(const WindowRect& rect, PixelSize minimum, const ScreenMetrics& screen) {
  WindowRect r = rect;
  r.width = std::max(r.width, minimum.width);
  r.height = std::max(r.height, minimum.height);
  // On a screen smaller than the minimum, the minimum wins and the window starts at 0. A screen
  // size of 0 skips that axis.
  if (screen.width > 0) r.width = std::min(r.width, std::max(screen.width, minimum.width));
  if (screen.height > 0) r.height = std::min(r.height, std::max(screen.height, minimum.height));
  if (screen.width > 0) r.left = std::max(0, std::min(r.left, screen.width - r.width));
  if (screen.height > 0) r.top = std::max(0, std::min(r.top, screen.height - r.height));
  return r;
}

}  // namespace sx
