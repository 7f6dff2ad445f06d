// The leak report at exit: blocks of the counted allocator still outstanding.
#pragma once
#include <optional>
#include <string>

namespace sx {

// "MemLeak=%d" when blocks are outstanding, nothing otherwise.
std::optional<std::string> leakReportText(long outstanding);

// Draws the report at the left edge of the screen and writes it as a line to the process's
// standard error when it has one (tests read it there). Returns whether there was a leak.
bool reportLeaks(long outstanding);

}  // namespace sx
