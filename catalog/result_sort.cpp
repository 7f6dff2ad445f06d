/*
 * Orders result rows by one column. sortResultRows first moves the row-cap rows to the end, then
 * runs a stable sort over the rest, and compareResultCells decides each pair by number or through
 * the caller's text comparison.
 */
#include "catalog/result_sort.h"

#include <algorithm>

#include "catalog/search.h"
#include "core/cp949.h"

namespace sx {

namespace {

std::string_view sortKey(std::string_view cell) {
  // Cells that differ only beyond the cut can compare as equal and then keep their order.
  if (cell.size() <= kSortKeyBytes) return cell;
  return cell.substr(0, boundaryLength(cell, kSortKeyBytes));
}

// The number a cell starts with (after blanks, with an optional sign), 0 when none.
long long leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

int compareNumbers(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

int compareResultCells(int column, std::string_view a, std::string_view b, const TextCompare& compare) {
  a = sortKey(a);
  b = sortKey(b);
  if (column == 3) return compareNumbers(leadingNumber(a), leadingNumber(b));
  if (column == 4) {
    const long long x = leadingNumber(a), y = leadingNumber(b);
    // "9 Lives" comes before "10 Songs" here, which a text comparison could reverse. Equal
    // numbers, or a title without one, fall through to the text.
    if (x != 0 && y != 0 && x != y) return compareNumbers(x, y);
  }
  return compare(a, b);
}

void sortResultRows(std::vector<ResultRow>& rows, int column, const TextCompare& compare, bool descending) {
  if (column < 0) return;
  const size_t c = static_cast<size_t>(column);
  auto cell = [c](const ResultRow& row) -> std::string_view {
    // A row with too few cells sorts as if the cell were empty.
    return c < row.cells.size() ? std::string_view(row.cells[c]) : std::string_view();
  };
  // The row-cap row says that more rows were found than shown: it stays below them all.
  const auto shown = std::stable_partition(rows.begin(), rows.end(), [](const ResultRow& row) {
    return !(row.cells.size() > 2 && row.cells[0] == kCapRowLabel && row.cells[2] == kCapRowText);
  });
  std::stable_sort(rows.begin(), shown, [&](const ResultRow& x, const ResultRow& y) {
    const int order = compareResultCells(column, cell(x), cell(y), compare);
    // Both tests are strict, so equal cells answer false in either direction, as std::stable_sort
    // requires; negating the ascending test would break that.
    return descending ? order > 0 : order < 0;
  });
}

}  // namespace sx
