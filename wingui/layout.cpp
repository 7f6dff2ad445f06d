/*
 * Calculates rectangles and offsets for resized dialogs, restored windows and splitters, without
 * touching a window. TemplateLayout pairs each child's box with the client size it was laid out
 * for, and place applies resizedChild to that pair, so repeated resizing adds up no errors. For a
 * splitter, a drag or a stored size becomes an offset limited by clampSplitOffset, and applySplit
 * turns an offset into new edges.
 */
#include "wingui/layout.h"

#include <algorithm>

#include "core/settings.h"

namespace sx {

// The comparisons are strict, so an edge exactly on the anchor is not past it. With anchorX 100
// and widthChange 20, a child from 120 to 160 moves to 140 to 180, one from 40 to 160 widens to 40
// to 180, and one from 40 to 100 stays.
Box resizedChild(const Box& child, int anchorX, int anchorY, int widthChange, int heightChange) {
  Box out = child;
  if (child.left > anchorX) {
    out.left += widthChange;
    out.right += widthChange;
  } else if (child.right > anchorX) {
    out.right += widthChange;
  }
  if (child.top > anchorY) {
    out.top += heightChange;
    out.bottom += heightChange;
  } else if (child.bottom > anchorY) {
    out.bottom += heightChange;
  }
  return out;
}

namespace {
// Both remember and place go through this, so their difference stops at the minimum: remembered at
// 400 with minimum 300, a client of 250 gives -100, not -150.
Extent atLeast(Extent client, Extent minimum) {
  return {std::max(client.width, minimum.width), std::max(client.height, minimum.height)};
}
}  // namespace

const TemplateLayout::Entry* TemplateLayout::find(uintptr_t child) const {
  for (const Entry& e : entries_)
    if (e.child == child) return &e;
  return nullptr;
}

bool TemplateLayout::knows(uintptr_t child) const { return find(child) != nullptr; }

void TemplateLayout::remember(uintptr_t child, const Box& box, Extent client, Extent minimum) {
  // Dropping the old entry first keeps one entry per key; remembering a child again replaces its
  // box.
  forget(child);
  entries_.push_back({child, box, atLeast(client, minimum)});
}

Box TemplateLayout::place(uintptr_t child, const Box& current, Extent client, Extent minimum, int anchorX,
                          int anchorY) const {
  const Entry* e = find(child);
  // An unknown child stays where it is.
  if (!e) return current;
  const Extent now = atLeast(client, minimum);
  return resizedChild(e->box, anchorX, anchorY, now.width - e->client.width, now.height - e->client.height);
}

void TemplateLayout::forget(uintptr_t child) {
  std::erase_if(entries_, [child](const Entry& e) { return e.child == child; });
}

// The system can reuse the handle of a destroyed window; dropping old keys keeps a new child from
// inheriting another's box.
void TemplateLayout::retain(const std::vector<uintptr_t>& children) {
  std::erase_if(entries_, [&children](const Entry& e) {
    return std::find(children.begin(), children.end(), e.child) == children.end();
  });
}

Extent dialogUnitsToPixels(int widthUnits, int heightUnits, int baseWidth, int baseHeight) {
  // Multiplying first loses the fraction only once: 110 units at base width 7 give 770 / 4 = 192.
  return {widthUnits * baseWidth / 4, heightUnits * baseHeight / 8};
}

WindowRect keepOnScreen(const WindowRect& window, const ScreenMetrics& screen, Extent minimum) {
  WindowRect out = window;
  out.width = std::max(out.width, minimum.width);
  out.height = std::max(out.height, minimum.height);
  // The screen limit comes after the minimum and so wins over it. A screen size of 0 or less sets
  // no limit here.
  if (screen.width > 0) out.width = std::min(out.width, screen.width);
  if (screen.height > 0) out.height = std::min(out.height, screen.height);
  // On a screen 1000 wide, a window 300 wide at 900 moves to 700. The inner max keeps the upper
  // bound from falling below 0, as clamp needs ordered bounds.
  out.left = std::clamp(out.left, 0, std::max(0, screen.width - out.width));
  out.top = std::clamp(out.top, 0, std::max(0, screen.height - out.height));
  return out;
}

std::string splitterKey(std::string_view windowName, int firstId, int secondId) {
  return std::string(windowName) + std::to_string(firstId) + "_" + std::to_string(secondId);
}

std::string splitterValue(int firstSize, int secondSize) {
  return std::to_string(firstSize) + " " + std::to_string(secondSize);
}

int clampSplitOffset(int offset, int firstSize, int secondSize, int firstMinimum, int secondMinimum) {
  // Sizes 100 and 200 with minimums of 40 allow -60 to 160, so an offset of 300 becomes 160.
  const int lowest = firstMinimum - firstSize;
  const int highest = secondSize - secondMinimum;
  if (lowest > highest) return 0;
  return std::clamp(offset, lowest, highest);
}

std::optional<int> restoredSplitChange(std::optional<std::string_view> stored, int firstSize, int secondSize,
                                       int firstMinimum, int secondMinimum) {
  if (!stored) return std::nullopt;
  int sizes[2] = {0, 0};
  // One number is enough, because only the first size is used: a stored 150 against a current 100
  // asks for 50.
  if (parseInts(*stored, sizes, 2) < 1) return std::nullopt;
  return clampSplitOffset(sizes[0] - firstSize, firstSize, secondSize, firstMinimum, secondMinimum);
}

Box splitGripArea(const Box& first, const Box& second, bool columns) {
  if (columns)
    return {first.right, std::min(first.top, second.top), second.left, std::max(first.bottom, second.bottom)};
  return {std::min(first.left, second.left), first.bottom, std::max(first.right, second.right), second.top};
}

Box splitTrackingBar(const Box& grip, int offset, bool columns) {
  if (columns) {
    // A grip from 200 to 206 with offset 10 has its middle at 213, so the bar runs from 211 to
    // 215.
    const int middle = (grip.left + grip.right) / 2 + offset;
    return {middle - 2, grip.top, middle + 2, grip.bottom};
  }
  const int middle = (grip.top + grip.bottom) / 2 + offset;
  return {grip.left, middle - 2, grip.right, middle + 2};
}

// The outer edges stay, so the two sizes keep their sum. The offset is not limited here;
// clampSplitOffset does that.
void applySplit(Box& first, Box& second, int offset, bool columns) {
  if (columns) {
    first.right += offset;
    second.left += offset;
  } else {
    first.bottom += offset;
    second.top += offset;
  }
}

}  // namespace sx
