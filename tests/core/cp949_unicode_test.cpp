/*
 * Checks the mapping between CP949 codes and Unicode, and the conversion of whole strings from
 * UTF-16 and to UTF-8. A two-byte code is held as lead << 8 | trail, and 0 means no character in
 * either direction. A few known pairs tie the table to outside values, then a walk over the
 * double-byte codes shows that both directions agree.
 */
#include "core/cp949_unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Pairs as Python's cp949 codec gives them.
TEST(Cp949Unicode, KnownCharacters) {
  struct Case {
    char32_t codePoint;
    unsigned code;
  } cases[] = {{0xAC00, 0xB0A1}, {0xB620, 0x8C63}, {0xD79D, 0xC8FE}, {0xD7A3, 0xC652}, {0xAC02, 0x8141},
               {0x6F22, 0xF9D3}, {0x4E01, 0xEFCB}, {0x2460, 0xA8E7}, {0x20AC, 0xA2E6}, {0x2665, 0xA2BE},
               {0x3131, 0xA4A1}, {0x00D7, 0xA1BF}, {0x00B7, 0xA1A4}, {0x00AE, 0xA2E7}, {'A', 'A'}};
  for (const Case& c : cases) {
    EXPECT_EQ(sx::cp949FromUnicode(c.codePoint), c.code) << std::hex << static_cast<unsigned>(c.codePoint);
    // Only a two-byte code has a lead and a trail to split, so 'A' is checked in one direction.
    if (c.code > 0xFF) {
      EXPECT_EQ(sx::unicodeFromCp949(c.code >> 8, c.code & 0xFF), c.codePoint) << std::hex << c.code;
    }
  }
  for (char32_t none : {char32_t{0x80}, char32_t{0xE01}, char32_t{0xFFFF}, char32_t{0x1F600}})
    EXPECT_EQ(sx::cp949FromUnicode(none), 0u) << std::hex << static_cast<unsigned>(none);
  for (unsigned code : {0xC9A1u, 0xFEA1u, 0xFEFEu, 0x815Bu, 0x8180u, 0x8040u, 0xFF41u})
    EXPECT_EQ(sx::unicodeFromCp949(code >> 8, code & 0xFF), 0u) << std::hex << code;
}

TEST(Cp949Unicode, EveryPairRoundTrips) {
  int characters = 0;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      char32_t u = sx::unicodeFromCp949(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      // Pairs without a character are skipped uncounted; the total below then catches characters
      // missing from the table, which the round trip alone would pass over.
      if (!u) continue;
      ++characters;
      ASSERT_EQ(sx::cp949FromUnicode(u), lead << 8 | trail) << std::hex << lead << trail;
    }
  }
  EXPECT_EQ(characters, 17048);  // the two-byte characters of Python's cp949
}

TEST(Cp949Unicode, Utf16ToCp949) {
  auto le = [](std::u16string_view s) {
    std::string b;
    for (char16_t c : s) b += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return b;
  };
  // size counts the terminator too, so size 1 yields an empty string.
  auto convert = [](const std::string& b, bool bigEndian, size_t size) {
    std::string out(size, 'x');
    size_t n = sx::utf16ToCp949(reinterpret_cast<const unsigned char*>(b.data()), b.size() / 2, bigEndian, out.data(),
                                size);
    EXPECT_EQ(n, std::char_traits<char>::length(out.c_str()));
    return std::string(out.c_str());
  };
  EXPECT_EQ(convert(le(u"가A똠"), false, 16), "가A똠");
  // A surrogate pair is one character and gives one ?; an unpaired half gives its own.
  EXPECT_EQ(convert(le(u"a\u0E01\xD83D\xDE00z"), false, 16), "a??z");
  EXPECT_EQ(convert(le(u"lone \xDC00 low"), false, 16), "lone ? low");
  EXPECT_EQ(convert(le(u"ab\0cd"), false, 16), "ab");
  EXPECT_EQ(convert("\xAC\0\0A"s, true, 16), "가A");
  EXPECT_EQ(convert(le(u"A가나"), false, 5), "A가");  // four bytes fit, not four and a half
  EXPECT_EQ(convert(le(u"A가"), false, 1), "");
}

TEST(Cp949Unicode, ToUtf8) {
  // The literal is split because a hex escape takes in every hex digit after it, here the A.
  EXPECT_EQ(sx::cp949ToUtf8("가A똠"), "\xEA\xB0\x80" "A\xEB\x98\xA0");
  EXPECT_EQ(sx::cp949ToUtf8("\xC9\xA1 z"), "\xEF\xBF\xBD\xEF\xBF\xBD z");  // user-defined area: two bad bytes
  EXPECT_EQ(sx::cp949ToUtf8("end\xB0"), "end\xEF\xBF\xBD");
  EXPECT_EQ(sx::cp949ToUtf8(""), "");
}

}  // namespace
