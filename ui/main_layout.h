// The main window's geometry rules beyond the toolkit's layout rule: when the animation strip
// shows, and the smallest size the window may take.
#pragma once

namespace sx {

// The animation strip is two dialog units wide in the template and widens with the window; it
// shows only from 8 pixels.
constexpr int kStripMinimumWidth = 8;
inline bool stripVisible(int width) { return width >= kStripMinimumWidth; }

// Minimum tracking size of the main window in dialog units.
constexpr int kMainMinimumWidthUnits = 364;
constexpr int kMainMinimumHeightUnits = 165;

}  // namespace sx
