/*
 * Checks the counted allocator and two types that use it, a growable text buffer and a list of
 * strings whose nodes can hold lists of their own. Each test notes outstandingBlocks first and
 * compares later counts with it, as a leaked block would leave the count too high. Where a test
 * has inner braces, they matter: they destroy the objects before the last comparison.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/string_list.h"
#include "core/text_buffer.h"

namespace {

TEST(CountedMemory, CountFollowsAllocationsAndReleases) {
  long base = sx::outstandingBlocks();
  void* a = sx::allocCounted(10);
  // A size of 0 still gives a block of its own, which is counted like the others.
  void* b = sx::allocCounted(0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(sx::outstandingBlocks(), base + 2);
  EXPECT_EQ(std::memcmp(a, "\0\0\0\0\0\0\0\0\0\0", 10), 0);  // zero-filled
  EXPECT_EQ(sx::freeCounted(a), nullptr);
  EXPECT_EQ(sx::freeCounted(nullptr), nullptr);
  EXPECT_EQ(sx::outstandingBlocks(), base + 1);
  {
    sx::CountedBlock<char> owned(static_cast<char*>(b));
    auto other = sx::makeCountedBlock<int>(4 * sizeof(int));
    // The two are b, now held by owned, and other; both go at the closing brace.
    EXPECT_EQ(sx::outstandingBlocks(), base + 2);
  }
  EXPECT_EQ(sx::outstandingBlocks(), base);
}

TEST(CountedMemory, CountIsExactUnderThreads) {
  long base = sx::outstandingBlocks();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      // 20000 pairs over four threads; an update lost between threads would leave the count off
      // base.
      for (int i = 0; i < 5000; ++i) sx::freeCounted(sx::allocCounted(16));
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(sx::outstandingBlocks(), base);
}

TEST(TextBuffer, GrowsOutOfInitialBufferKeepingText) {
  long base = sx::outstandingBlocks();
  char initial[16] = "abc";
  {
    sx::TextBuffer buffer(initial, sizeof initial);
    // The array has 16 bytes and the text takes 3, its NUL being free to overwrite, so 13 are left
    // and the result points at that NUL.
    char* end = buffer.reserve(13);  // exactly what is left
    EXPECT_EQ(end, initial + 3);
    EXPECT_EQ(sx::outstandingBlocks(), base);

    end = buffer.reserve(14);
    ASSERT_NE(end, nullptr);
    EXPECT_NE(buffer.text(), initial);
    EXPECT_EQ(end, buffer.text() + 3);
    EXPECT_EQ(buffer.view(), "abc");
    // The new block has room for the text and a step of 65536 bytes after it.
    EXPECT_EQ(buffer.capacity(), 3 + 65536);
    EXPECT_STREQ(initial, "abc");  // left alone, and never released (ASan would see it)

    // Page-building pattern: 4 KiB at a time across several regrowths.
    std::string expected = "abc";
    for (int i = 0; i < 80; ++i) {
      end = buffer.reserve(4096);
      ASSERT_NE(end, nullptr);
      std::string piece(4095, static_cast<char>('A' + i % 26));
      // 4095 characters and a NUL fill the reserved 4096 bytes, and the next reserve returns the
      // place of that NUL. In all 327600 characters are added, nearly five steps.
      std::memcpy(end, piece.c_str(), 4096);
      expected += piece;
    }
    EXPECT_EQ(buffer.view(), expected);
    EXPECT_EQ(sx::outstandingBlocks(), base + 1);  // old blocks were released

    end = buffer.reserve(200000);  // larger than the usual step still fits
    ASSERT_NE(end, nullptr);
    EXPECT_GE(buffer.capacity() - static_cast<int32_t>(buffer.length()), 200000);
  }
  EXPECT_EQ(sx::outstandingBlocks(), base);
}

TEST(TextBuffer, RefusalsKeepTheText) {
  long base = sx::outstandingBlocks();
  char initial[8] = "xyz";
  sx::TextBuffer buffer(initial, sizeof initial);
  EXPECT_EQ(buffer.reserve(-1), nullptr);
  EXPECT_EQ(buffer.reserve(INT32_MAX), nullptr);  // would pass the 32-bit size
  EXPECT_EQ(buffer.text(), initial);
  EXPECT_EQ(buffer.view(), "xyz");
  EXPECT_EQ(sx::outstandingBlocks(), base);

  // Clearing lets go of the caller's array without changing it, which is why init can find xyz
  // there again below.
  buffer.clear();
  EXPECT_EQ(buffer.text(), nullptr);
  EXPECT_EQ(buffer.capacity(), 0);
  char* end = buffer.reserve(10);  // no storage at all: starts a block
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(buffer.view(), "");
  buffer.init(initial, sizeof initial);  // releases that block
  EXPECT_EQ(sx::outstandingBlocks(), base);
  EXPECT_EQ(buffer.view(), "xyz");
}

std::string joined(const sx::StringList& list) {
  std::string out;
  for (const sx::StringNode& node : list) out += std::string(node.view()) + ",";
  return out;
}

TEST(StringList, Operations) {
  long base = sx::outstandingBlocks();
  {
    sx::StringList list;
    sx::StringNode* a = list.append("alpha");
    sx::StringNode* b = list.append("Beta");
    sx::StringNode* c = list.append("똠");
    ASSERT_TRUE(a && b && c);
    // One block per node, so the text needs no counted block of its own.
    EXPECT_EQ(sx::outstandingBlocks(), base + 3);
    EXPECT_EQ(list.appendUnique("Beta"), b);
    EXPECT_NE(list.appendUnique("beta"), b);  // exact compare: a new node
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(joined(list), "alpha,Beta,똠,beta,");

    EXPECT_EQ(list.find("BETA"), nullptr);
    EXPECT_EQ(list.findNoCase("BETA"), b);
    EXPECT_EQ(list.findNoCase("\x8c\x43"), nullptr);  // 똠 is 8C 63: its trail is not folded
    EXPECT_EQ(list.find("똠"), c);
    EXPECT_STREQ(c->text(), "똠");

    EXPECT_EQ(list.indexOf(c), 2);
    EXPECT_EQ(list.indexOf(nullptr), -1);
    EXPECT_EQ(list.nodeAt(0), a);
    EXPECT_EQ(list.nodeAt(3), list.find("beta"));
    EXPECT_EQ(list.nodeAt(4), nullptr);
    EXPECT_EQ(list.nodeAt(-1), nullptr);

    sx::StringList other;
    sx::StringNode* stranger = other.append("x");
    // A node from another list is refused, and this list stays as it was.
    EXPECT_FALSE(list.remove(stranger));
    EXPECT_TRUE(list.remove(list.nodeAt(3)));  // the tail: appending must still link correctly
    EXPECT_TRUE(list.remove(a));               // the head
    list.append("omega");
    EXPECT_EQ(joined(list), "Beta,똠,omega,");
    EXPECT_TRUE(list.remove(c));
    EXPECT_EQ(joined(list), "Beta,omega,");
    EXPECT_EQ(list.size(), 2);

    sx::StringList moved = std::move(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(joined(moved), "Beta,omega,");
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // Appending after clear must start a new chain and not link to a freed tail.
    sx::StringNode* again = moved.append("again");
    EXPECT_EQ(moved.first(), again);
  }
  EXPECT_EQ(sx::outstandingBlocks(), base);
}

TEST(StringList, NestedListsAreFreedWithTheirNode) {
  long base = sx::outstandingBlocks();
  {
    sx::StringList list;
    sx::StringNode* folder = list.append("folder");
    folder->nested.append("a.mp3");
    folder->nested.append("b.mp3")->nested.append("deeper");
    list.append("next");
    EXPECT_EQ(sx::outstandingBlocks(), base + 5);
    // folder takes a.mp3, b.mp3 and deeper with it: 5 blocks less 4 leave next.
    EXPECT_TRUE(list.remove(folder));
    EXPECT_EQ(sx::outstandingBlocks(), base + 1);

    // A very deep chain: freeing must not recurse once per level.
    sx::StringNode* node = list.append("root");
    // Each node goes into the nested list of the one before, 200000 levels deep; the loop ends
    // early with a null node if an allocation fails.
    for (int i = 0; i < 200000 && node; ++i) node = node->nested.append("x");
    ASSERT_NE(node, nullptr);
  }
  EXPECT_EQ(sx::outstandingBlocks(), base);
}

}  // namespace
