// The main window's geometry rules beyond the toolkit's layout rule: when the animation strip
// shows, and the smallest size the window may take.
#pragma once

namespace sx {

// The animation strip is two dialog units wide in the template and widens with the window; it
// shows only from 8 pixels.
constexpr int kStripMinimumWidth = 8;
inline bool stripVisible(int width) { return width >= kStripMinimumWidth; }

// Minimum client size of the main window in dialog units: the template (380 x 264) less the
// animation strip's two units, so the buttons never slide over the search fields, and less 20 of
// the result list's 80 units, so a few rows still show under its header and scroll bar. Below it (a size forced on the window)
// the controls keep this size's layout.
constexpr int kMainMinimumWidthUnits = 378;
constexpr int kMainMinimumHeightUnits = 244;

}  // namespace sx
