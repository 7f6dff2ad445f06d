// Remembered window places, sizes and list-view column widths (section DlgPos, keyed by each
// window's name). The decisions live here; the dialog code only measures and moves.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class Settings;

constexpr const char* kPositionSection = "DlgPos";
constexpr int kWindowNameControl = 996;   // hidden static control holding a dialog's name
constexpr size_t kWindowNameLength = 19;  // bytes of a window name
constexpr int kUnplaced = 30000;          // stored left/top when no place was ever saved

// The text of the name control (nothing when the window has none, e.g. a property sheet), else the
// window title; either cut to kWindowNameLength at a character boundary.
std::string windowName(std::optional<std::string_view> nameControlText, std::string_view title);

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct ScreenMetrics {
  int width = 0, height = 0;
  int captionHeight = 0;
};

// What a move or size message stores: "%d %d %d %d", or "%d %d" (left, top) for a titled window
// without the name control (originOnly). Nothing when minimised or maximised, or when the stored
// numbers already match.
std::optional<std::string> positionToSave(bool minimised, bool maximised, const WindowRect& window, bool originOnly,
                                          std::optional<std::string_view> stored);
// Reads DlgPos/name and writes the new text when positionToSave gives one. True when written.
bool savePosition(Settings& settings, std::string_view name, bool minimised, bool maximised,
                  const WindowRect& window, bool originOnly);

struct Placement {
  bool centred = false;
  WindowRect rect;  // where to put the window (size included)
};

// Where a dialog opens: at the stored place when its caption would lie on the screen (a resizable
// dialog also at its stored size, kept within the screen), otherwise centred at its template size.
// templateSize gives the width and height of the dialog as created; its left and top are ignored.
Placement placementFor(std::optional<std::string_view> stored, const WindowRect& templateSize, bool resizable,
                       const ScreenMetrics& screen);
Placement restorePosition(Settings& settings, std::string_view name, const WindowRect& templateSize, bool resizable,
                          const ScreenMetrics& screen);

// Column widths of a list view: key "<name><control id>", value the widths separated by blanks.
std::string columnWidthsKey(std::string_view name, int controlId);
// As many widths as stored, up to columnCount.
std::vector<int> parseColumnWidths(std::string_view stored, int columnCount);
// The text to store, or nothing when every width equals the stored one.
std::optional<std::string> columnWidthsToSave(std::optional<std::string_view> stored, const std::vector<int>& widths);
std::vector<int> restoreColumnWidths(Settings& settings, std::string_view name, int controlId, int columnCount);
bool saveColumnWidths(Settings& settings, std::string_view name, int controlId, const std::vector<int>& widths);

}  // namespace sx
