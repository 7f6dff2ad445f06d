#include "catalog/result_sort.h"

#include "catalog/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int bytes(std::string_view a, std::string_view b) { return a.compare(b); }

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(ResultSort, CellComparisonByColumn) {
  struct Case {
    int column;
    const char* a;
    const char* b;
    int expected;
  };
  const std::string longA = std::string(39, 'x') + "a", longB = std::string(39, 'x') + "b";
  // 38 ASCII bytes then a two-byte character: the key keeps 38 bytes, never half a character.
  const std::string split1 = std::string(38, 'x') + "가", split2 = std::string(38, 'x') + "나";
  const Case cases[] = {
      {3, "2", "10", -1},          // tracks by number, not as text
      {3, "", "1", -1},            // an empty track counts as 0
      {3, "07", "7", 0},
      {4, "9 Crimes", "10 Years", -1},   // titles starting with different numbers: by number
      {4, "2 Much", "2 Become 1", 1},     // the same number: as text
      {4, "0 Degrees", "1 Love", -1},     // a zero start: as text
      {4, "Abc", "10 Years", 1},          // only one starts with a number: as text
      {2, "10.mp3", "9.mp3", -1},         // other columns as text
      {1, "C:\\MP3\\", "C:\\MP3\\", 0},
      {2, longA.c_str(), longB.c_str(), 0},    // only the first 39 bytes count
      {2, split1.c_str(), split2.c_str(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(sign(sx::compareResultCells(c.column, c.a, c.b, bytes)), c.expected);
    EXPECT_EQ(sign(sx::compareResultCells(c.column, c.b, c.a, bytes)), -c.expected);
  }
}

TEST(ResultSort, RowsAscendingStableWithTheirData) {
  auto row = [](std::vector<std::string> cells, long long data) {
    sx::ResultRow r;
    r.cells = std::move(cells);
    r.data = data;
    r.icon = static_cast<int>(data % 7);
    return r;
  };
  std::vector<sx::ResultRow> rows = {
      row({"[HDD] A", "C:\\", "b.mp3", "10"}, 0), row({"[HDD] A", "C:\\", "a.mp3", "2"}, 1),
      row({"[HDD] A", "C:\\", "b.mp3", ""}, 2), row({"[HDD] A", "C:\\", "c.mp3", "2"}, 3),
  };
  sx::sortResultRows(rows, 3, bytes);
  std::vector<long long> order;
  for (const auto& r : rows) order.push_back(r.data);
  EXPECT_EQ(order, (std::vector<long long>{2, 1, 3, 0}));  // 2 before 10; equal tracks keep their order
  EXPECT_EQ(rows[0].icon, 2);
  EXPECT_EQ(rows[0].cells[2], "b.mp3");

  sx::sortResultRows(rows, 2, bytes);
  order.clear();
  for (const auto& r : rows) order.push_back(r.data);
  EXPECT_EQ(order, (std::vector<long long>{1, 2, 0, 3}));

  // A column past a short row's cells sorts it as empty, first.
  rows.push_back(row({"^^"}, 4));
  sx::sortResultRows(rows, 2, bytes);
  EXPECT_EQ(rows[0].data, 4);
}

// The second click on a column: the order reversed, equal rows still in their order, and the
// row-cap row still last.
TEST(ResultSort, RowsDescendingStableWithTheCapRowLast) {
  auto row = [](std::vector<std::string> cells, long long data) {
    sx::ResultRow r;
    r.cells = std::move(cells);
    r.data = data;
    return r;
  };
  std::vector<sx::ResultRow> rows = {
      row({"[HDD] A", "C:\\", "b.mp3", "10"}, 0), row({"[HDD] A", "C:\\", "a.mp3", "2"}, 1),
      row({"[HDD] A", "C:\\", "b.mp3", ""}, 2),   row({"[HDD] A", "C:\\", "c.mp3", "2"}, 3),
      row({sx::kCapRowLabel, "", sx::kCapRowText}, 4),
  };
  const struct {
    int column;
    std::vector<long long> order;
  } cases[] = {{3, {0, 1, 3, 2, 4}}, {2, {3, 0, 2, 1, 4}}};
  for (const auto& c : cases) {
    sx::sortResultRows(rows, c.column, bytes, true);
    std::vector<long long> order;
    for (const auto& r : rows) order.push_back(r.data);
    EXPECT_EQ(order, c.order) << c.column;
  }
}

// The row-cap row, as the search adds it below the shown rows, stays last by every column.
TEST(ResultSort, CapRowStaysLast) {
  auto row = [](long long data, const char* label, const char* name, const char* track) {
    sx::ResultRow r;
    r.cells.assign(sx::kResultColumns, "");
    r.cells[0] = label;
    r.cells[1] = label;
    r.cells[2] = name;
    r.cells[3] = track;
    r.data = data;
    return r;
  };
  for (int column = 0; column < sx::kResultColumns; ++column) {
    SCOPED_TRACE(column);
    std::vector<sx::ResultRow> rows = {row(0, "[HDD] b", "b.mp3", "2"), row(1, "[HDD] a", "a.mp3", "1"),
                                       row(2, sx::kCapRowLabel, sx::kCapRowText, "")};
    sx::sortResultRows(rows, column, bytes);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].data, 2);
    if (column <= 3) {
      EXPECT_EQ(rows[0].data, 1) << "the other rows are sorted";
    }
  }
}

}  // namespace
