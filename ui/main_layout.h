// The main window's geometry: how its children follow a change of the client size, when the
// animation strip shows, its minimum size and where a remembered place may put it.
#pragma once
#include <vector>

#include "core/window_positions.h"

namespace sx {

struct ChildBox {
  int id = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // client coordinates
  bool operator==(const ChildBox&) const = default;
};

// Moves and stretches the children for a client size change of (dx, dy). anchorX is the
// animation strip's left edge, anchorY the result list's top edge. A child whose left edge lies
// right of anchorX moves right; otherwise one whose right edge does widens. A child whose top
// edge lies below anchorY moves down; otherwise one whose bottom edge does grows.
void resizeMainChildren(std::vector<ChildBox>& children, int anchorX, int anchorY, int dx, int dy);

// The animation strip is two dialog units wide in the template; it shows only from 8 pixels.
constexpr int kStripMinimumWidth = 8;
inline bool stripVisible(int width) { return width >= kStripMinimumWidth; }

// Minimum tracking size of the main window, 364 x 165 dialog units, in pixels for the system's
// dialog base units.
constexpr int kMainMinimumWidthUnits = 364;
constexpr int kMainMinimumHeightUnits = 165;
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize mainMinimumSize(int baseUnitX, int baseUnitY);

// A remembered place and size kept to the limits: not smaller than the minimum, not larger than
// the screen, and moved back so that the window lies on the screen.
WindowRect clampMainPlacement(const WindowRect& rect, PixelSize minimum, const ScreenMetrics& screen);

}  // namespace sx
