// Sorting the result rows by a clicked column, ascending or descending. The rows are taken out of the
// list, sorted here and written back, so the order does not depend on the list control's own
// sort callbacks.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

constexpr size_t kSortKeyBytes = 39;  // only the start of each cell is compared

// The system's string comparison (negative, 0, positive); the program passes the locale's one.
using TextCompare = std::function<int(std::string_view, std::string_view)>;

// Compares two cells of column: 3 (track) by number; 4 (title) by number when both start with
// different non-zero numbers, else as text; the others as text.
int compareResultCells(int column, std::string_view a, std::string_view b, const TextCompare& compare);

// Rows as the list holds them; the cells are sorted by column, a stable sort keeping equal rows
// in their order either way.
struct ResultRow {
  std::vector<std::string> cells;
  int icon = 0;
  long long data = 0;     // the row number
  unsigned state = 0;     // selection and focus
};
void sortResultRows(std::vector<ResultRow>& rows, int column, const TextCompare& compare, bool descending = false);

}  // namespace sx
