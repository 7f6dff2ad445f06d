/*
 * Converts window places and column widths to and from short texts of numbers in the settings.
 * Each save reads the stored text first and writes only when the numbers differ, so repeated move
 * messages cost no writes. The functions that decide take plain values and return the text or
 * placement; thin wrappers around them do the reading and writing.
 */
#include "wingui/window_positions.h"

#include <algorithm>

#include "core/cp949.h"
#include "core/settings.h"

namespace sx {

std::string windowName(std::optional<std::string_view> nameControlText, std::string_view title) {
  // A control that exists but is empty counts as absent, so the title is used.
  std::string_view name = (nameControlText && !nameControlText->empty()) ? *nameControlText : title;
  return std::string(name.substr(0, boundaryLength(name, kWindowNameLength)));
}

namespace {

std::string joinInts(const int* values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace

std::optional<std::string> positionToSave(bool minimised, bool maximised, const WindowRect& window, bool originOnly,
                                          std::optional<std::string_view> stored) {
  if (minimised || maximised) return std::nullopt;
  const int current[4] = {window.left, window.top, window.width, window.height};
  const int count = originOnly ? 2 : 4;
  int old[4] = {0, 0, 0, 0};
  int got = stored ? parseInts(*stored, old, count) : 0;
  // Too few stored numbers count as a difference: "10 20" is rewritten when four are wanted.
  if (got == count && std::equal(old, old + count, current)) return std::nullopt;
  return joinInts(current, static_cast<size_t>(count));
}

bool savePosition(Settings& settings, std::string_view name, bool minimised, bool maximised,
                  const WindowRect& window, bool originOnly) {
  // positionToSave tests this too; testing here first spares the settings lookup.
  if (minimised || maximised) return false;
  std::optional<std::string> stored = settings.value(kPositionSection, name);
  std::optional<std::string> text = positionToSave(minimised, maximised, window, originOnly,
                                                   stored ? std::optional<std::string_view>(*stored) : std::nullopt);
  return text && settings.writeText(kPositionSection, name, *text);
}

Placement placementFor(std::optional<std::string_view> stored, const WindowRect& templateSize, bool resizable,
                       const ScreenMetrics& screen) {
  // With nothing stored, left and top stay at 30000, which fails the test below on any screen
  // smaller than that and so leads to centring.
  int v[4] = {kUnplaced, kUnplaced, templateSize.width, templateSize.height};
  if (stored) parseInts(*stored, v, resizable ? 4 : 2);
  Placement p;
  int width = templateSize.width, height = templateSize.height;
  // The stored size is used only when both numbers are positive; otherwise the template size
  // stays.
  if (resizable && v[2] > 0 && v[3] > 0) {
    width = std::min(v[2], screen.width);
    height = std::min(v[3], screen.height);
  }
  // With a screen 1920 wide, a caption 20 high and a window 300 wide, left may run from -299 to
  // 1899, and top may go down to -19.
  const int left = v[0], top = v[1];
  // The caption must be reachable: its start on the screen, and not wholly left of or above it.
  bool onScreen = left + screen.captionHeight < screen.width && top + screen.captionHeight < screen.height &&
                  left + width > 0 && top + screen.captionHeight > 0;
  if (onScreen) {
    p.rect = {left, top, width, height};
    return p;
  }
  p.centred = true;
  // Centring drops a stored size too, undoing the change made above.
  width = templateSize.width;
  height = templateSize.height;
  // A dialog 400 wide on a 1920 screen gets left 760; one larger than the screen starts at 0,
  // keeping its top left corner visible.
  p.rect = {std::max(0, (screen.width - width) / 2), std::max(0, (screen.height - height) / 2), width, height};
  return p;
}

Placement restorePosition(Settings& settings, std::string_view name, const WindowRect& templateSize, bool resizable,
                          const ScreenMetrics& screen) {
  std::optional<std::string> stored = settings.value(kPositionSection, name);
  return placementFor(stored ? std::optional<std::string_view>(*stored) : std::nullopt, templateSize, resizable,
                      screen);
}

std::string columnWidthsKey(std::string_view name, int controlId) {
  return std::string(name) + std::to_string(controlId);
}

std::vector<int> parseColumnWidths(std::string_view stored, int columnCount) {
  if (columnCount <= 0) return {};
  std::vector<int> widths(static_cast<size_t>(columnCount));
  // Cut to the count really read: "80 120" for three columns gives two widths, not a third of
  // zero.
  widths.resize(static_cast<size_t>(parseInts(stored, widths.data(), columnCount)));
  return widths;
}

std::optional<std::string> columnWidthsToSave(std::optional<std::string_view> stored, const std::vector<int>& widths) {
  // Reads at most as many numbers as there are widths, so extra stored ones don't count as a
  // change, and an empty list writes nothing.
  std::vector<int> old = stored ? parseColumnWidths(*stored, static_cast<int>(widths.size())) : std::vector<int>{};
  if (old == widths) return std::nullopt;
  return joinInts(widths.data(), widths.size());
}

std::vector<int> restoreColumnWidths(Settings& settings, std::string_view name, int controlId, int columnCount) {
  std::optional<std::string> stored = settings.value(kPositionSection, columnWidthsKey(name, controlId));
  return stored ? parseColumnWidths(*stored, columnCount) : std::vector<int>{};
}

bool saveColumnWidths(Settings& settings, std::string_view name, int controlId, const std::vector<int>& widths) {
  std::string key = columnWidthsKey(name, controlId);
  std::optional<std::string> stored = settings.value(kPositionSection, key);
  std::optional<std::string> text =
      columnWidthsToSave(stored ? std::optional<std::string_view>(*stored) : std::nullopt, widths);
  // False also when the widths were unchanged, so it doesn't by itself mean a failed write.
  return text && settings.writeText(kPositionSection, key, *text);
}

}  // namespace sx
