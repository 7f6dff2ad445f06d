#include "core/cp949.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 똠 is 8C 63: its trail byte is the letter c.
TEST(Cp949, FoldingPassesOverTrailBytes) {
  char text[] = "a똠b";
  sx::toUpperAscii(text);
  EXPECT_STREQ(text, "A똠B");
  EXPECT_EQ(sx::compareNoCase("똠", "\x8c\x43", 2), 1);  // 8C 43 is another character
  EXPECT_EQ(sx::compareNoCase("ABC똠", "abc똠", 5), 0);
  EXPECT_EQ(sx::findTextNoCase("x\x8c" "cC", "c"), 3);  // the c inside 똠 is not a match
}

TEST(Cp949, CopyCutsAtCharacterBoundary) {
  char out[4];
  EXPECT_EQ(sx::copyText(out, "a가나"), 3u);  // a + 가 fits, 나 would split
  EXPECT_STREQ(out, "a가");
  char two[3];
  EXPECT_EQ(sx::copyText(two, "a가"), 1u);
  EXPECT_STREQ(two, "a");
  char small[8] = "ab";
  sx::appendText(small, "가나다라");
  EXPECT_STREQ(small, "ab가나");
}

}  // namespace
