/*
 * Pins down a printf-like formatter, the field scanner that reads such text back, and helpers for
 * numbers, fields and file sizes. Most tests are tables: a row holds the input and the expected
 * outcome, and a loop below runs the rows and names the failing one. Unlike in printf, a precision
 * on an integer places a decimal point and a comma groups digits; the scanner undoes the precision
 * by scaling. Arguments carry their own type, so a missing or mismatched one prints as 0 or as
 * nothing. Text is CP949, and a cut must fall between characters.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the formatter table. Empty braces for args mean that no argument is passed, not a
// zero.
struct FormatCase {
  const char* format;
  std::vector<sx::FormatArg> args;
  const char* expected;
};

// The precision counts decimals from the right, so 345 with %.2u is 3.45. Zeros at the end are
// dropped, and the point with them: 300 gives 3. A leading 0 in the precision keeps them, so 120
// with %.01d gives 12.0.
TEST(Format, Conversions) {
  // The pointer is typed so that the null arrives as a text argument; it prints as nothing.
  const char* none = nullptr;
  // Commas group decimal digits by three and hexadecimal ones by four, and only before the point.
  // Zero padding counts the sign and the 0x in the width: -42 with %05d is -0042. The argument's
  // own width decides how a negative value looks unsigned: -1 prints as 4294967295 from an int but
  // as 255 from a char.
  const FormatCase cases[] = {
      // fixed point and grouping
      {"%,u", {1000000}, "1,000,000"},
      {"%.2u", {345}, "3.45"},
      {"%.2u", {300}, "3"},
      {"%.01d", {120}, "12.0"},
      {"%.1u", {5}, "0.5"},
      {"%.2u", {5}, "0.05"},
      {"%.2u", {100}, "1"},
      {"%.2u", {120}, "1.2"},
      {"%.3u", {1005}, "1.005"},
      {"%.2u", {0}, "0"},
      {"%.03u", {0}, "0.000"},
      {"%.02u", {5}, "0.05"},
      {"%.0d", {5}, "5"},
      {"%.2d", {-5}, "-0.05"},
      {"%.2d", {-300}, "-3"},
      {"%.25u", {5}, "0.0000000000000000000000005"},
      {"%,d", {-1234}, "-1,234"},
      {"%,d", {999}, "999"},
      {"%,d", {1000}, "1,000"},
      {"%,u", {0}, "0"},
      {"%,.2u", {123456789}, "1,234,567.89"},
      {"%,.2u", {99}, "0.99"},
      // widths and flags
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%05d", {-42}, "-0042"},
      {"%-05d|", {42}, "42   |"},
      {"%2d", {12345}, "12345"},
      {"%7.2u|", {345}, "   3.45|"},
      {"%5s|%-4s|", {"ab", "cd"}, "   ab|cd  |"},
      {"%05s", {"ab"}, "   ab"},
      {"%3c", {'x'}, "  x"},
      // hexadecimal
      {"%x %X", {0xabc, 0xabc}, "abc ABC"},
      {"%#x %#X", {255, 255}, "0xff 0XFF"},
      {"%08X", {0xABC}, "00000ABC"},
      {"%#06x", {0xAB}, "0x00ab"},
      {"%,X", {0x12345678}, "1234,5678"},
      {"%,x", {0x1234}, "1234"},
      {"%.2x", {255}, "ff"},
      // the caller's integer width
      {"%u", {-1}, "4294967295"},
      {"%x", {-1}, "ffffffff"},
      {"%x", {int64_t{-1}}, "ffffffffffffffff"},
      {"%d", {0xFFFFFFFFu}, "-1"},
      {"%u", {static_cast<char>(-1)}, "255"},
      {"%d", {static_cast<short>(-2)}, "-2"},
      {"%u", {uint64_t{5000000000}}, "5000000000"},
      {"%d", {INT64_MIN}, "-9223372036854775808"},
      {"%,d", {INT64_MIN}, "-9,223,372,036,854,775,808"},
      {"%.2d", {INT64_MIN}, "-92233720368547758.08"},
      {"%u", {UINT64_MAX}, "18446744073709551615"},
      {"%d", {INT32_MIN}, "-2147483648"},
      // characters, texts and literals
      {"%c%c", {'A', 'b'}, "Ab"},
      {"[%c]", {0}, "[]"},
      {"%s와 %s", {"가나", "다"}, "가나와 다"},
      {"값=%d원", {5}, "값=5원"},
      {"[%s]", {none}, "[]"},
      {"100%%", {}, "100%"},
      {"%q%d", {5}, "%q5"},
      {"%5.2q %d", {7}, "%5.2q 7"},
      {"%-,lu", {7}, "%-,lu"},
      {"a%", {}, "a%"},
      {"%%d", {3}, "%d"},
      // missing and mismatched arguments
      {"%d|%s|%c|%x", {}, "0|||0"},
      {"%d %d", {1}, "1 0"},
      {"%d", {"text"}, "0"},
      {"[%s]", {5}, "[]"},
  };
  for (const auto& c : cases) {
    char out[64];
    // The fill makes a missing terminator show up as Z's after the text.
    std::memset(out, 'Z', sizeof out);
    sx::formatTextList(out, sizeof out, c.format, c.args);
    EXPECT_STREQ(out, c.expected) << "format " << c.format;
  }
}

// size is the whole room with the terminator, so 4 leaves three bytes: a and one two-byte
// character.
struct CutCase {
  size_t size;
  const char* format;
  std::vector<sx::FormatArg> args;
  const char* expected;
};

// The result is bounded by the size, never ends inside a two-byte character, and the bytes after
// the room stay untouched.
TEST(Format, OutputIsCutAtCharacterBoundary) {
  // Padding and digits are cut like text. With room for 5 bytes, "ab%5s" gets ab and three blanks,
  // and 나 no longer fits. Widths far above the int range must neither overflow nor write past the
  // room.
  const CutCase cases[] = {
      {4, "%s", {"a가나"}, "a가"},
      {3, "%s", {"a가나"}, "a"},
      {5, "a%s", {"가나"}, "a가"},
      {3, "가%d", {12}, "가"},
      {2, "가나", {}, ""},
      {4, "가나", {}, "가"},
      {6, "%,d", {1234567}, "1,234"},
      {1, "abc", {}, ""},
      {8, "%100d", {1}, "       "},
      {16, "%999999999999d", {1}, "               "},
      {8, "%.999999999u", {5}, "0.00000"},
      {8, "%-999999999s|", {"가"}, "가     "},
      {6, "ab%5s", {"나"}, "ab   "},
  };
  for (const auto& c : cases) {
    char out[64];
    std::memset(out, 'Z', sizeof out);
    sx::formatTextList(out, c.size, c.format, c.args);
    EXPECT_STREQ(out, c.expected) << "format " << c.format << " size " << c.size;
    for (size_t i = c.size; i < sizeof out; ++i) ASSERT_EQ(out[i], 'Z') << "format " << c.format;
  }
  char untouched[2] = {'Z', 'Z'};
  // A variable and not a plain 0, which could also convert to a null pointer and be taken for the
  // format.
  const size_t noRoom = 0;
  // With no room at all not even the terminator is written, and the buffer still comes back as the
  // result.
  EXPECT_EQ(sx::formatText(untouched, noRoom, "abc"), untouched);
  EXPECT_EQ(untouched[0], 'Z');
}

TEST(Format, TypedWrappers) {
  char out[32];
  std::string name = "곡";
  char mutableText[] = "mp3";
  EXPECT_STREQ(sx::formatText(out, "%s.%s %,u", name, mutableText, uint64_t{12345678901}),
               "곡.mp3 12,345,678,901");
  EXPECT_STREQ(sx::formatText(out, sizeof out, "%d/%u", -3, 3u), "-3/3");
  // Here the limit leaves out the terminator: 5 gives five letters, where a buffer of 5 would hold
  // four.
  EXPECT_EQ(sx::formatString(5, "%s", "abcdefgh"), "abcde");
  EXPECT_EQ(sx::formatString(3, "%s", "가나"), "가");
}

struct ScanCase {
  const char* input;
  const char* format;
  const char* kinds;  // one letter per output: s text (32 bytes), t text (4 bytes), d int, c char
  // 1 when the input and the format were both used up, blanks at the end aside, and 0 otherwise;
  // it is not a count of fields. Outputs stored before a mismatch keep their values.
  int result;
  const char* outputs;  // joined by "|"; untouched outputs read ?, -777 and ?
};

// Makes one output per letter of kinds, scans into them and joins them with bars, so that a row
// can compare its outputs as a single string. The scan's own return value goes to result.
std::string runScan(const ScanCase& c, int& result) {
  struct Slot {
    char text[32] = "?";
    int number = -777;
    char ch = '?';
  };
  // Sized in full before the loop, because args refer to the slots and a growing vector would move
  // them.
  std::vector<Slot> slots(std::strlen(c.kinds));
  std::vector<sx::ScanArg> args;
  for (size_t i = 0; i < slots.size(); ++i) {
    switch (c.kinds[i]) {
      case 's': args.emplace_back(slots[i].text); break;
      // The buffer has 32 bytes, but the scanner is told 4: three bytes of text and the
      // terminator.
      case 't': args.emplace_back(slots[i].text, size_t{4}); break;
      case 'd': args.emplace_back(slots[i].number); break;
      default: args.emplace_back(slots[i].ch); break;
    }
  }
  result = sx::scanFieldsList(c.input, c.format, args);
  std::string joined;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i) joined += '|';
    switch (c.kinds[i]) {
      case 's': case 't': joined += slots[i].text; break;
      case 'd': joined += std::to_string(slots[i].number); break;
      default: joined += slots[i].ch; break;
    }
  }
  return joined;
}

// A field that opens with a quote runs to the same kind of quote, so it may hold blanks or the
// other kind. The closing quote ends it even with no blank after it: "ab"cd scans as ab and cd.
TEST(Scan, Fields) {
  // A precision multiplies by ten per decimal and rounds away from zero on the first dropped digit
  // alone. So 1.25 with %.1d is 13, and 3.9949 with %.2d is 399, because the 4 decides. Values out
  // of range stop at the int limits, also when only the rounding would pass them, as with
  // 21474836.475.
  const ScanCase cases[] = {
      {"\"a b\" '' 5", "%s %s %d", "ssd", 1, "a b||5"},
      {"abc def", "%s%s", "ss", 1, "abc|def"},
      {"'ab\"c' x", "%s %s", "ss", 1, "ab\"c|x"},
      {"\"ab\"cd", "%s%s", "ss", 1, "ab|cd"},
      {"\"abc def", "%s", "s", 1, "abc def"},  // no closing quote: the rest of the line
      {"'가 나' 다", "%s %s", "ss", 1, "가 나|다"},
      {"\t\"x\"\t7\t", "%s%d", "sd", 1, "x|7"},
      {"  12   -7 +3", "%d %d %d", "ddd", 1, "12|-7|3"},
      {"1,  2", "%d , %d", "dd", 1, "1|2"},
      {"1,2", "%d,%d", "dd", 1, "1|2"},
      {"ab", "%c%c", "cc", 1, "a|b"},
      {"a b", "%c%c", "cc", 1, "a|b"},
      {"50%", "%d%%", "d", 1, "50"},
      {"%q 5", "%q %d", "d", 1, "5"},
      {"값=5", "값=%d", "d", 1, "5"},
      {"", "", "", 1, ""},
      {"   ", " ", "", 1, ""},
      // precision: scale, round on the first dropped digit, fill missing decimals
      {"1.25", "%.1d", "d", 1, "13"},
      {"1.24", "%.1d", "d", 1, "12"},
      {"-1.25", "%.1d", "d", 1, "-13"},
      {"3", "%.2d", "d", 1, "300"},
      {"3.4", "%.2d", "d", 1, "340"},
      {"3.456", "%.2d", "d", 1, "346"},
      {"3.9949", "%.2d", "d", 1, "399"},
      {"3.999", "%.2d", "d", 1, "400"},
      {"0.005", "%.2d", "d", 1, "1"},
      {".5", "%.1d", "d", 1, "5"},
      {"2.5", "%.0d", "d", 1, "3"},
      {"12.7", "%d", "d", 1, "12"},  // without a precision the fraction is dropped
      {"0", "%.9999999999d", "d", 1, "0"},
      // out of range saturates
      {"2147483647 -2147483648", "%d %d", "dd", 1, "2147483647|-2147483648"},
      {"99999999999 -99999999999", "%d %d", "dd", 1, "2147483647|-2147483648"},
      {"21474836.47", "%.2d", "d", 1, "2147483647"},
      {"21474836.475", "%.2d", "d", 1, "2147483647"},
      {"1", "%.10d", "d", 1, "2147483647"},
      // a field cut to its buffer still consumes the whole field
      {"가나다 5", "%s %d", "td", 1, "가|5"},
      {"abcdef 5", "%s %d", "td", 1, "abc|5"},
      {"'a가나' 5", "%s %d", "td", 1, "a가|5"},
      // mismatches stop the scan and leave later outputs untouched
      {"1;2", "%d,%d", "dd", 0, "1|-777"},
      {"1 2", "%d", "d", 0, "1"},
      {"1", "%d %d", "dd", 0, "1|-777"},
      {"x 5", "%d %d", "dd", 0, "-777|-777"},
      {"+", "%d", "d", 0, "-777"},
      {"5.", "%d", "d", 0, "5"},  // the point belongs to the number only with a digit after it
      {"a", "%c%c", "cc", 0, "a|?"},
      {"", "%s", "s", 0, "?"},
      {"a ", "%s %s", "ss", 0, "a|?"},
      {"ab", "a", "", 0, ""},
  };
  for (const auto& c : cases) {
    int result = -1;
    std::string outputs = runScan(c, result);
    EXPECT_EQ(result, c.result) << "input " << c.input << " format " << c.format;
    EXPECT_EQ(outputs, c.outputs) << "input " << c.input << " format " << c.format;
  }
}

TEST(Scan, TypedWrapperAndMissingOutputs) {
  char title[8] = "?";
  char grade = '?';
  int count = 0;
  // title holds 7 bytes and the terminator: 긴, a blank, 제 and 목 are 2 + 1 + 2 + 2. The rest of the
  // quoted field is still consumed, so A reaches grade.
  EXPECT_EQ(sx::scanFields("'긴 제목입니다' A 12.5", "%s %c %.1d", title, grade, count), 1);
  EXPECT_STREQ(title, "긴 제목");
  EXPECT_EQ(grade, 'A');
  EXPECT_EQ(count, 125);
  // Fields without an output are read and skipped; the match still has to hold.
  int first = 0;
  EXPECT_EQ(sx::scanFields("1 'x y' 3", "%d %s %d", first), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(sx::scanFields("1 'x y' z", "%d %s %d", first), 0);
  EXPECT_EQ(sx::scanFields(nullptr, "%d", first), 0);
}

// What the formatter writes with a precision, the scanner reads back.
TEST(Scan, ReadsWhatTheFormatterWrites) {
  // 100 with %.2d is written as 1, so the scanner has to supply the missing decimals. INT32_MIN
  // with %.5d is -21474.83648 and must come back exactly, without stopping early at the limit.
  const int values[] = {0, 5, -5, 100, 345, -1234567, INT32_MAX, INT32_MIN};
  for (int v : values) {
    for (const char* format : {"%.2d", "%.02d", "%.5d", "%d"}) {
      char text[32];
      sx::formatText(text, format, v);
      int back = 0;
      EXPECT_EQ(sx::scanFields(text, format, back), 1) << text;
      EXPECT_EQ(back, v) << format << " " << text;
    }
  }
}

// Unlike the scanner, parseNumber wraps to 32 bits instead of stopping at the limits: 4294967297
// gives 1 and 0xFFFFFFFF gives -1.
TEST(Scan, ParseNumber) {
  struct Case {
    const char* text;
    int value;
    // Counted from the start of the text, with leading blanks and sign. It is 0 when there is no
    // number, which tells "abc" from a real 0. For "0x" without digits it is 1: only the 0 was
    // read.
    int consumed;
  };
  const Case cases[] = {
      {"42", 42, 2},
      {"  -17x", -17, 5},
      {"+8", 8, 2},
      {"\t12", 12, 3},
      {"12abc", 12, 2},
      {"1a", 1, 1},
      {"0x1F", 31, 4},
      {"0XfF;", 255, 4},
      {"-0x10", -16, 5},
      {"0x", 0, 1},
      {"0xg", 0, 1},
      {"0xFFFFFFFF", -1, 10},
      {"4294967297", 1, 10},
      {"abc", 0, 0},
      {"", 0, 0},
      {"  -", 0, 0},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that an expected 0 proves the function wrote it.
    int consumed = -1;
    EXPECT_EQ(sx::parseNumber(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
  EXPECT_EQ(sx::parseNumber("77"), 77);
  int consumed = -1;
  EXPECT_EQ(sx::parseNumber(nullptr, &consumed), 0);
  EXPECT_EQ(consumed, 0);
}

// The result points into the text itself, at the start of the next field. Blanks before that field
// are passed even for n 0, and asking for more fields than there are ends at the terminator.
TEST(Scan, SkipFields) {
  struct Case {
    const char* text;
    int n;
    size_t offset;  // where the next field starts
  };
  const Case cases[] = {
      {"a b c", 0, 0},
      {"a b c", 1, 2},
      {"a b c", 2, 4},
      {"a b c", 3, 5},
      {"a b c", 9, 5},
      {"  a  b", 0, 2},
      {"  a  b", 1, 5},
      {"a\tb", 1, 2},
      {"\"a b\" 'c d' e", 2, 12},
      {"\"\" x", 1, 3},
      {"'a b", 1, 4},  // no closing quote: the field runs to the end
      {"\"a b\"c d", 1, 5},
      {"가나 다", 1, 5},
      {"", 3, 0},
  };
  for (const auto& c : cases) {
    const char* next = sx::skipFields(c.text, c.n);
    EXPECT_EQ(static_cast<size_t>(next - c.text), c.offset) << c.text << " n " << c.n;
  }
  EXPECT_EQ(sx::skipFields(nullptr, 2), nullptr);
}

// M in the notes is the size in megabytes, rounded to the nearest whole number; it selects the
// unit and the number of decimals.
TEST(FormatSize, Table) {
  struct Case {
    uint64_t bytes;
    const char* expected;
  };
  // Gigabytes are rounded from the whole megabytes: 1234567890 bytes become 1235 MB, then 123.5
  // hundredths, and so 1.24 GB. Below a million the bytes are printed exactly. The last row shows
  // that rounding up must not wrap at the top of 64 bits.
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {999999, "999,999"},
      {1000000, "1 MB"},
      {1234567, "1.23 MB"},
      {1015200, "1.01 MB"},  // 1 014 784 after rounding down to 512 bytes; 1.02 without it
      {9490000, "9.49 MB"},  // M 9, the last "%.2u MB"
      {9500000, "9.5 MB"},   // M 10: tenths
      {12000000, "12 MB"},
      {99400000, "99.4 MB"},
      {99500000, "100 MB"},  // M 100: whole megabytes
      {999400000, "999 MB"},
      {999500000, "1 GB"},  // M 1000: hundredths of a gigabyte
      {1234567890, "1.24 GB"},
      {9999400000, "10 GB"},
      {12345678901, "12.3 GB"},  // M 10 000: tenths
      {99999400000, "100 GB"},
      {123456789012, "123 GB"},  // M 100 000: whole gigabytes, grouped
      {5000000000000, "5,000 GB"},
      {7000123456789, "7,000 GB"},
      {UINT64_MAX, "18,446,744,074 GB"},
  };
  for (const auto& c : cases) {
    char out[32];
    EXPECT_STREQ(sx::formatSize(out, sizeof out, c.bytes), c.expected) << c.bytes;
  }
  char small[4];
  // A small buffer cuts the finished text 1.23 MB after three bytes; the number is not rounded
  // again to fit.
  EXPECT_STREQ(sx::formatSize(small, sizeof small, 1234567), "1.2");
}

}  // namespace
