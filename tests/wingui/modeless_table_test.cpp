/*
 * Checks a table of ten window handles: adding, reusing a freed slot, refusing when full,
 * clearing, and who frees a text handed over with a window. The handles are made-up numbers, so no
 * window is needed. The second test counts allocated blocks before and after each way an opening
 * can end, which shows both a leak and a double release.
 */
#include "wingui/modeless_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"

namespace {

using sx::ModelessTable;

// The table just stores and compares the value. Numbers start at 1, because 0 would be the null
// handle that add refuses.
ModelessTable::Handle fakeWindow(int n) { return reinterpret_cast<ModelessTable::Handle>(static_cast<uintptr_t>(n)); }

TEST(ModelessTable, TenSlotsFirstFreeReused) {
  ModelessTable table;
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(table.add(fakeWindow(i))) << i;
  EXPECT_TRUE(table.full());
  EXPECT_FALSE(table.add(fakeWindow(11)));
  EXPECT_FALSE(table.contains(fakeWindow(11)));

  int created = 0;
  EXPECT_EQ(table.open([&] { ++created; return fakeWindow(12); }), nullptr);
  EXPECT_EQ(created, 0);  // a full table opens nothing

  // This frees the fourth slot, index 3. The next open fills it instead of appending, which
  // order[3] confirms below.
  EXPECT_TRUE(table.remove(fakeWindow(4)));
  EXPECT_FALSE(table.remove(fakeWindow(4)));
  EXPECT_EQ(table.open([] { return fakeWindow(12); }), fakeWindow(12));
  EXPECT_TRUE(table.contains(fakeWindow(12)));
  EXPECT_TRUE(table.full());

  std::vector<ModelessTable::Handle> order;
  table.forEach([&](ModelessTable::Handle h) { order.push_back(h); });
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order[3], fakeWindow(12));  // took the freed slot

  std::vector<ModelessTable::Handle> destroyed;
  table.clear([&](ModelessTable::Handle h) {
    destroyed.push_back(h);
    EXPECT_FALSE(table.remove(h));  // already out of the table when its window goes
  });
  // Clearing goes in slot order: 1, 2, 3, 12, 5 and on to 10.
  EXPECT_EQ(destroyed, order);
  EXPECT_FALSE(table.full());
  EXPECT_FALSE(table.add(nullptr));
}

TEST(ModelessTable, NoticeTextIsFreedWhenNoWindowTakesIt) {
  const long before = sx::outstandingBlocks();
  auto notice = [] {
    char* text = static_cast<char*>(sx::allocCounted(16));
    std::strcpy(text, "새 신청곡");
    return text;
  };
  ModelessTable table;

  // A window that opens owns the text.
  char* owned = nullptr;
  // The count stays one higher while the window holds the text. The test then frees it in the
  // window's place, so that the checks below start from the same count again.
  EXPECT_EQ(table.openWithText(notice(), [&](char* t) { owned = t; return fakeWindow(1); }), fakeWindow(1));
  EXPECT_EQ(sx::outstandingBlocks(), before + 1);
  sx::freeCounted(owned);

  // The window fails to open: freed.
  EXPECT_EQ(table.openWithText(notice(), [](char*) { return ModelessTable::Handle(nullptr); }), nullptr);
  EXPECT_EQ(sx::outstandingBlocks(), before);

  // The table is full: freed without trying.
  for (int i = 2; i <= 10; ++i) table.add(fakeWindow(i));
  // Window 1 from above still holds its slot, so the nine added here make ten.
  bool tried = false;
  EXPECT_EQ(table.openWithText(notice(), [&](char*) { tried = true; return fakeWindow(11); }), nullptr);
  EXPECT_FALSE(tried);
  EXPECT_EQ(sx::outstandingBlocks(), before);
}

}  // namespace
