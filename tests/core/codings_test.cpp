/*
 * Checks the CRC-32, URL, Base64 and UTF-8 conversions against tables of known results, then
 * against a reference loop or by a round trip over wide ranges of input. Korean literals stand for
 * CP949 bytes, so 가 is B0 A1 here, while UTF-8 input is spelled out in hex. Much of the work is at
 * the edges: buffers one byte too small, cut or malformed sequences, and bytes that end the
 * decoding.
 */
#include "core/codings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The table-free form of the register update, as a reference for the table.
uint32_t bitwiseCrc(std::string_view data, uint32_t r) {
  // The low bit goes first, so the polynomial is in its reflected form. Neither end inverts the
  // register, which lets callers compare the raw value.
  for (unsigned char c : data) {
    r ^= c;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
  }
  return r;
}

TEST(Crc32, KnownVectorsWithoutFinalInversion) {
  // Published CRC-32 values include a final inversion, so they appear here with ~. Empty input
  // must hand back the initial register unchanged.
  struct Case {
    const char* data;
    uint32_t initial;
    uint32_t expected;
  } cases[] = {
      {"", 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"123456789", 0xFFFFFFFFu, ~0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0xFFFFFFFFu, ~0x414FA339u},
      {"123456789", 0, 0x2DFD2D88u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sx::crc32(c.data, std::strlen(c.data), c.initial), c.expected) << c.data;
}

TEST(Crc32, TableMatchesBitwiseFormAndContinues) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  all += "가나다 \\MP3\\곡.mp3";
  EXPECT_EQ(sx::crc32(all.data(), all.size(), 0xFFFFFFFFu), bitwiseCrc(all, 0xFFFFFFFFu));
  // Because the result is the bare register, the value after 100 bytes can go back in as the
  // initial value for the rest and give the same sum as one pass.
  uint32_t head = sx::crc32(all.data(), 100, 0xFFFFFFFFu);
  EXPECT_EQ(sx::crc32(all.data() + 100, all.size() - 100, head), bitwiseCrc(all, 0xFFFFFFFFu));
}

TEST(Url, EncodeTable) {
  // With high set, bytes from 0x80 up are escaped too; otherwise they pass through unchanged.
  struct Case {
    const char* text;
    bool high;
    const char* expected;
  } cases[] = {
      {"a b&c=d?e+f%g#h", false, "a%20b%26c%3Dd%3Fe%2Bf%25g%23h"},
      {"\x01\t\x1f~/:-_", false, "%01%09%1F~/:-_"},
      {"가", false, "가"},
      {"가", true, "%B0%A1"},
      {"똠x", true, "%8Ccx"},  // 8C 63: a trail byte below 128 is kept like any letter
      {"\x7f", true, "\x7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::urlEncode(c.text, c.high), c.expected) << c.text;
  EXPECT_EQ(sx::urlEncodeStrict("a-b_c.d;1Z가/"), "a%2Db%5Fc.d;1Z%B0%A1%2F");
}

TEST(Url, EncodeIntoBufferCutsOnlyBetweenUnits) {
  // The size counts the terminator: "ab%20" needs 6 bytes, and with 5 the whole escape is dropped.
  // A double-byte character is also one unit, so escaped 가 takes six characters and "a%B0%A1"
  // needs 8.
  struct Case {
    const char* text;
    bool high;
    size_t size;
    const char* expected;
  } cases[] = {
      {"ab cd", false, 6, "ab%20"}, {"ab cd", false, 5, "ab"}, {"a가", false, 3, "a"},
      {"a가", false, 4, "a가"},     {"a가", true, 7, "a"},     {"a가", true, 8, "a%B0%A1"},
  };
  for (const Case& c : cases) {
    // The largest size in the table is 8, so out[c.size] stays inside the array and shows any
    // write just past the stated end.
    char out[16];
    std::memset(out, 'Z', sizeof out);
    size_t n = sx::urlEncode(out, c.size, c.text, c.high);
    EXPECT_STREQ(out, c.expected) << c.text << " in " << c.size;
    EXPECT_EQ(n, std::strlen(c.expected));
    EXPECT_EQ(out[c.size], 'Z') << "wrote past the buffer";
  }
  char strict[7];
  EXPECT_EQ(sx::urlEncodeStrict(strict, sizeof strict, "a가b"), 1u);
}

TEST(Url, DecodeTable) {
  // A broken escape ends the text instead of being copied, and so does %00. Decoded output is not
  // scanned again: "100%25" stops at "100%".
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a+b%41%7e", "a bA~"}, {"%b0%A1", "가"},    {"abc%4", "abc"}, {"abc%G1def", "abc"},
      {"ab%", "ab"},          {"x%00yz", "x"},     {"", ""},         {"100%25", "100%"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    sx::urlDecode(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(Url, EveryByteSurvivesARoundTrip) {
  std::string all;
  // Zero is left out because a decoded %00 ends the text, so it could not come back.
  for (int i = 1; i < 256; ++i) all.push_back(static_cast<char>(i));
  for (bool high : {false, true}) {
    std::string text = sx::urlEncode(all, high);
    EXPECT_EQ(text.find_first_of(" &=?+#"), std::string::npos);
    sx::urlDecode(text);
    EXPECT_EQ(text, all);
  }
  std::string strict = sx::urlEncodeStrict(all);
  EXPECT_EQ(strict.find_first_not_of(".;%0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
            std::string::npos);
  sx::urlDecode(strict);
  EXPECT_EQ(strict, all);
}

TEST(Base64, Rfc4648VectorsBothWays) {
  struct Case {
    const char* data;
    const char* encoded;
  } cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(sx::base64Encode(c.data), c.encoded);
    EXPECT_EQ(sx::base64Decode(c.encoded), c.data);
  }
}

TEST(Base64, LineBreaksAndPercentForms) {
  // The explicit length keeps the final zero byte. The first three bytes give the symbols + and /,
  // the ones that matter for percent forms.
  const std::string binary("\xfb\xff\xbe\x00", 4);
  // The line length counts Base64 symbols before escaping: at 3, "+/++AA==" splits into "+/+",
  // "+AA" and "==", however long the escapes make each line. No break follows the last line.
  struct Case {
    std::string data;
    int line;
    bool percent;
    const char* encoded;
  } cases[] = {
      {binary, 0, false, "+/++AA=="},
      {binary, 0, true, "%2B/%2B%2BAA%3D%3D"},
      {"foobarfoobar", 4, false, "Zm9v\r\nYmFy\r\nZm9v\r\nYmFy"},
      {"foobarfooba", 4, false, "Zm9v\r\nYmFy\r\nZm9v\r\nYmE="},
      {binary, 3, true, "%2B/%2B\r\n%2BAA\r\n%3D%3D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sx::base64Encode(c.data, c.line, c.percent), c.encoded);
    EXPECT_EQ(sx::base64Decode(c.encoded), c.data) << c.encoded;
  }
}

TEST(Base64, DecoderStopsAtFirstByteOutsideAlphabet) {
  // Percent forms are resolved before the alphabet check, so %3D ends the data just as = does. In
  // "Zm9vY" the leftover symbol carries only 6 bits, too few for a byte, and is dropped.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Zm9v&x=1", "foo"},    {"Zm9vYg==Zm9v", "foob"}, {"Zm9vY", "foo"},
      {"%5A%6D9v", "foo"},    {"Zm9v%2", "foo"},         {"Zm9v%3DZm9v", "foo"},
      {"Zm9v YmFy", "foo"},   {"-Zm9v", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::base64Decode(c.text), c.expected) << c.text;
}

TEST(Base64, BufferFormsRefuseWhatDoesNotFit) {
  // Four symbols and the terminator fill this exactly. One byte less gives -1 and an empty string,
  // not a partial result.
  char text[5];
  EXPECT_EQ(sx::base64Encode(text, sizeof text, "foo", 3), 4);
  EXPECT_STREQ(text, "Zm9v");
  EXPECT_EQ(sx::base64Encode(text, 4, "foo", 3), -1);
  EXPECT_STREQ(text, "");

  // The last byte is a guard: decoding yields raw bytes, with no terminator written after them.
  unsigned char bytes[4] = {0, 0, 0, 0xAA};
  EXPECT_EQ(sx::base64Decode(bytes, 3, "Zm9v"), 3);
  EXPECT_EQ(std::memcmp(bytes, "foo", 3), 0);
  EXPECT_EQ(bytes[3], 0xAA);
  EXPECT_EQ(sx::base64Decode(bytes, 2, "Zm9v"), -1);
}

TEST(Utf8, ConversionTable) {
  // Each malformed sequence in the table becomes a single U+FFFD, and decoding resumes at the next
  // ordinary character. Some literals are split, as in "\x80" "b", because the hex escape would
  // otherwise swallow the letter.
  struct Case {
    const char* utf8;
    std::u16string wide;
    bool roundTrip;  // wideToUtf8 gives the same bytes back
  } cases[] = {
      {"A~", u"A~", true},
      {"\xC3\xA9", u"\u00E9", true},
      {"\xED\x95\x9C\xEA\xB8\x80", u"한글", true},
      {"\xEF\xBF\xBF", u"\uFFFF", true},
      {"\x80\x80x", u"\uFFFDx", false},          // stray continuations
      {"a\xC0\x80" "b", u"a\uFFFDb", false},       // overlong two-byte form
      {"\xE0\x80\xAF", u"\uFFFD", false},          // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD", false},          // encoded surrogate
      {"\xF0\x9F\x98\x80!", u"\uFFFD!", false},    // four-byte form
      {"\xED\x95" "A", u"\uFFFDA", false},         // cut sequence
      {"\xEA\xB8", u"\uFFFD", false},              // cut at the end
      {"\xFF" "a", u"\uFFFDa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sx::utf8ToWide(c.utf8), c.wide) << c.utf8;
    if (c.roundTrip) {
      EXPECT_EQ(sx::wideToUtf8(c.wide), c.utf8);
    }
  }
  // Surrogates are not joined into a pair; each half becomes its own U+FFFD, which is EF BF BD in
  // UTF-8.
  EXPECT_EQ(sx::wideToUtf8(u"\xD83D\xDE00"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, EveryUnitOutsideSurrogatesRoundTrips) {
  std::u16string all;
  // The counter is wider than 16 bits because a char16_t would wrap after 0xFFFF and the loop
  // would not end.
  for (char32_t u = 1; u <= 0xFFFF; ++u)
    if (u < 0xD800 || u > 0xDFFF) all.push_back(static_cast<char16_t>(u));
  EXPECT_EQ(sx::utf8ToWide(sx::wideToUtf8(all)), all);
}

TEST(Utf8, LooksUtf8JudgesTheFirstHighByte) {
  // Only a complete three-byte sequence counts, the length Hangul syllables have in UTF-8. Bytes
  // after it are not judged, so the CP949 pair behind a valid sequence still gives true.
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"plain", false},
      {"a \xED\x95\x9C", true},
      {"\xEA\xB0\x80\xB0\xA1", true},
      {"가나", false},                // CP949
      {"x\xC3\xA9", false},           // two-byte lead
      {"\xE0\xA1", false},            // cut
      {"\xB0\xA1\xED\x95\x9C", false},  // only the first high byte counts
  };
  for (const Case& c : cases) EXPECT_EQ(sx::looksUtf8(c.text), c.expected) << c.text;
}

}  // namespace

// The last argument limits the raw, still escaped value: 6 keeps "%EA%B0", two bytes of a
// three-byte character. A missing name gives an empty string.
TEST(Codings, DecodedQueryValues) {
  EXPECT_EQ(sx::decodedQueryValue("User=kim&Psw=a%20b", "Psw", 99), "a b");
  EXPECT_EQ(sx::decodedQueryValue("User=kim", "Psw", 99), "");
  EXPECT_EQ(sx::decodedQueryValue("Title=%EA%B0%80%EA%B0%80", "Title", 6), "\xEA\xB0");  // cut before decoding
  EXPECT_EQ(sx::decodedQueryValue("User=ab%00cd", "User", 99), "ab");
}
