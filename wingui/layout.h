// Geometry of the dialog toolkit, free of windows: the proportional layout rule of resizable
// dialogs, minimum sizes in dialog units, keeping restored windows on the screen, and splitters.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wingui/window_positions.h"

namespace sx {

// A rectangle by its edges (right and bottom exclusive), as the system gives them.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Box&) const = default;
};

struct Extent {
  int width = 0, height = 0;
  bool operator==(const Extent&) const = default;
};

// The layout rule for one child: one whose left edge lies right of anchorX moves right by
// widthChange, else one whose right edge lies right of it widens; likewise downwards with anchorY,
// the top and bottom edges and heightChange. All in the same coordinates.
Box resizedChild(const Box& child, int anchorX, int anchorY, int widthChange, int heightChange);

// The layout rule applied to each child from the box it had at a known client size (its template
// place), never from its last box: a window shrunk past its controls and enlarged again gets the
// same layout back. Below the minimum the children keep the minimum's layout (the window clips
// them), so they never overlap. Children are known by a key (their handle).
class TemplateLayout {
 public:
  bool knows(uintptr_t child) const;
  // box was laid out for client (taken as at least the minimum, as place does).
  void remember(uintptr_t child, const Box& box, Extent client, Extent minimum);
  // The child's box at client; its remembered box for a child that is not known.
  Box place(uintptr_t child, const Box& current, Extent client, Extent minimum, int anchorX, int anchorY) const;
  void forget(uintptr_t child);
  // Forgets every child but these (the ones still there).
  void retain(const std::vector<uintptr_t>& children);

 private:
  struct Entry {
    uintptr_t child;
    Box box;
    Extent client;
  };
  const Entry* find(uintptr_t child) const;
  std::vector<Entry> entries_;
};

// Pixels of a size given in dialog units with the dialog base units (baseWidth / 4 per horizontal
// unit, baseHeight / 8 per vertical unit).
Extent dialogUnitsToPixels(int widthUnits, int heightUnits, int baseWidth, int baseHeight);

// A restored window kept whole on the screen: the size is at least minimum and at most the screen,
// then the window is shifted so that no edge lies outside.
WindowRect keepOnScreen(const WindowRect& window, const ScreenMetrics& screen, Extent minimum);

// Splitters between two neighbouring controls ("first" is the upper or the left one). The
// functions take sizes along the split: heights for rows, widths for columns.

// Settings key in DlgPos: the window name followed by "%d_%d" of the two control identifiers.
std::string splitterKey(std::string_view windowName, int firstId, int secondId);
// Stored value: "%d %d", the two sizes in pixels.
std::string splitterValue(int firstSize, int secondSize);

// The offset limited so that neither control becomes smaller than its minimum: at least
// firstMinimum - firstSize, at most secondSize - secondMinimum. When the two cannot both hold
// (the controls are already too small), 0: nothing moves.
int clampSplitOffset(int offset, int firstSize, int secondSize, int firstMinimum, int secondMinimum);

// The change a stored value asks for at dialog start (stored first size minus the current one),
// clamped like a drag, so an old value from a larger window cannot squeeze a control below its
// minimum. Nothing when no size is stored.
std::optional<int> restoredSplitChange(std::optional<std::string_view> stored, int firstSize, int secondSize,
                                       int firstMinimum, int secondMinimum);

// Where the grip is when no grip control is given: the strip between the two controls, across
// from the smaller of their starting edges to the larger of their far edges.
Box splitGripArea(const Box& first, const Box& second, bool columns);

// The tracking bar drawn while dragging: 4 pixels thick, centred on the grip's middle moved by
// offset, across the grip's extent.
Box splitTrackingBar(const Box& grip, int offset, bool columns);

// The first control grows by offset; the second moves by it and shrinks by it.
void applySplit(Box& first, Box& second, int offset, bool columns);

}  // namespace sx
