#include "core/scramble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Unscramble, IsAnInvolutionKeepingQuotesAndBlanks) {
  std::string kept(" \"'\x7f");
  int fixed = 0;
  for (int b = 1; b < 128; ++b) {
    char text[2] = {static_cast<char>(b), 0};
    sx::unscramble(text);
    unsigned char image = text[0];
    if (b < 32) {
      EXPECT_EQ(image, b);
      continue;
    }
    EXPECT_GE(image, 32);
    EXPECT_LE(image, 127);
    bool mustStay = kept.find(static_cast<char>(b)) != std::string::npos;
    if (mustStay)
      EXPECT_EQ(image, b);
    else
      EXPECT_EQ(kept.find(static_cast<char>(image)), std::string::npos) << b << " -> " << +image;
    fixed += image == b;
    sx::unscramble(text);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), b);
  }
  EXPECT_EQ(fixed, 4);  // every other printable byte is changed
}

TEST(Unscramble, PassesOverTwoByteCharacters) {
  // 똠 is 8C 63: the trail byte c must not be substituted.
  std::string text = "Song 똠\t\"x\"\x8c";
  std::string original = text;
  sx::unscramble(text);
  EXPECT_NE(text, original);
  EXPECT_EQ(text.substr(5, 3), "똠\t");
  EXPECT_EQ(text[4], ' ');
  EXPECT_EQ(text[8], '"');
  EXPECT_EQ(text.back(), '\x8c');  // a lone lead at the end stays
  sx::unscramble(text);
  EXPECT_EQ(text, original);
}

TEST(XorScramble, SymmetricKeyedAndPositionDependent) {
  const std::string key = "secret";
  for (size_t length : {1u, 3u, 4u, 5u, 8u, 13u}) {
    std::string data(length, 'A');
    std::string once = data;
    sx::xorScramble(once.data(), once.size(), key);
    EXPECT_NE(once, data) << length;
    std::string other = data;
    sx::xorScramble(other.data(), other.size(), "Secret");
    EXPECT_NE(other, once) << length;
    std::string twice = once;
    sx::xorScramble(twice.data(), twice.size(), key);
    EXPECT_EQ(twice, data) << length;
  }
  // Equal words and equal tail bytes scramble differently: the key steps.
  std::string data(11, 'Z');
  sx::xorScramble(data.data(), data.size(), key);
  EXPECT_NE(data.substr(0, 4), data.substr(4, 4));
  EXPECT_NE(data[8], data[9]);
  EXPECT_NE(data[9], data[10]);
  sx::xorScramble(nullptr, 0, key);  // nothing to do, nothing touched
}

}  // namespace
