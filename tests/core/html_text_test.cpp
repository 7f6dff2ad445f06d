/*
 * Checks the helpers that pick HTML apart: decoding entities, translating colour names, skipping
 * tags and reading tag words and attributes. The text is in a double-byte code page whose second
 * bytes can look like ASCII, so some rows make sure that a backslash inside a character is not
 * taken for an escape. Most helpers report the number of bytes they used, which a caller can add
 * to its position.
 */
#include "core/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A pair whose trail byte is "\" (0x5C).
#define PAIR_BS "\x95\x5C"

TEST(HtmlText, DecodeEntity) {
  struct Case {
    const char* text;
    const char* bytes;
    size_t consumed;
  };
  // 45217 is B0A1, so it gives the bytes B0 and A1. A count above 0 with no bytes drops the entity
  // from the text, as for "&#0;"; a count of 0 means that the text does not start with an entity
  // the helper accepts.
  const Case cases[] = {
      {"&nbsp;x", " ", 6},
      {"&LT;", "<", 4},
      {"&gt;", ">", 4},
      {"&quot;", "\"", 6},
      {"&amp;amp;", "&", 5},
      {"&#65;", "A", 5},
      {"&#00065;", "A", 8},
      {"&#45217;", "가", 8},  // B0A1: high byte first
      {"&#0;", "", 4},
      {"&#169;", "", 6},     // a lone lead byte would swallow the next character
      {"&#45056;", "", 8},   // B000: no NUL in the text
      {"&#65536;", "", 0},   // not a character of the code page
      {"&#99999999999;", "", 0},
      {"&#x41;", "", 0},
      {"&#;", "", 0},
      {"&bogus;", "", 0},
      {"&amp", "", 0},
      {"&", "", 0},
      {"", "", 0},
      {"a&amp;", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[2] = {'#', '#'};
    // No row expects 99, so a count left unset shows up.
    size_t consumed = 99;
    size_t n = sx::decodeEntity(c.text, out, &consumed);
    EXPECT_EQ(std::string(out, n), c.bytes);
    EXPECT_EQ(consumed, c.consumed);
  }
}

TEST(HtmlText, DecodeEntityLetsTheCallerWalk) {
  std::string_view text = "a&lt;b&amp;&bogus;&#45217;";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char bytes[2];
    size_t consumed = 0;
    size_t n = sx::decodeEntity(text.substr(i), bytes, &consumed);
    // The caller must step on by itself here or the loop would never end. "&bogus;" is therefore
    // copied one character at a time.
    if (consumed == 0) {
      out += text[i++];
      continue;
    }
    out.append(bytes, n);
    i += consumed;
  }
  EXPECT_EQ(out, "a<b&&bogus;가");
}

TEST(HtmlText, ColourName) {
  // Several values differ from the CSS colours of the same name, such as green and orange. An
  // unknown name comes back unchanged, and "reds" shows that the whole name must match.
  const std::pair<const char*, const char*> cases[] = {
      {"blue", "#0000FF"},      {"green", "#00FF00"},  {"RED", "#FF0000"},   {"white", "#FFFFFF"},
      {"turquoise", "#00FFFF"}, {"Orange", "#FF8040"}, {"black", "#000000"}, {"brown", "#804000"},
      {"yellow", "#FFFF00"},    {"burgundy", "#800000"}, {"pink", "#FF00FF"}, {"#123456", "#123456"},
      {"purple", "purple"},     {"reds", "reds"},      {"", ""},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(sx::colourName(name), value) << name;
}

TEST(HtmlText, SkipTag) {
  struct Case {
    std::string text;
    size_t length;
  };
  // The length includes the closing ">", but a ">" inside quotes does not end the tag. In the
  // PAIR_BS row an escaped quote would leave the value open and give 14, the whole text, rather
  // than 10.
  const Case cases[] = {
      {"<br>x", 4},
      {"<font face=\"a>b\">x", 17},
      {"<a title='x>y'>", 15},
      {"<p style=\"a\\\"b>c\">z", 18},       // a backslash keeps the quote inside the value
      {"<font face=\\\"a>b\\\">z", 19},      // the \"...\" form
      {"<p x=\"" PAIR_BS "\">rest", 10},     // the trail byte does not escape the quote
      {"<a href=\"x>", 11},                  // an unclosed value runs to the end
      {"<b", 2},
      {"<", 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sx::skipTag(c.text), c.length);
  }
}

TEST(HtmlText, ReadTagWord) {
  char out[32];
  EXPECT_EQ(sx::readTagWord("font face", out), 4u);
  EXPECT_STREQ(out, "font");
  EXPECT_EQ(sx::readTagWord("h1>", out), 2u);
  EXPECT_STREQ(out, "h1");
  EXPECT_EQ(sx::readTagWord("font-family:x", out), 4u);
  // A hyphen ends the word unless the last argument is true.
  EXPECT_EQ(sx::readTagWord("font-family:x", out, true), 11u);
  EXPECT_STREQ(out, "font-family");
  EXPECT_EQ(sx::readTagWord("가a", out), 0u);
  EXPECT_STREQ(out, "");
  char small[4];
  EXPECT_EQ(sx::readTagWord("abcdef", small), 6u);  // the run is used up even when cut
  EXPECT_STREQ(small, "abc");
}

TEST(HtmlText, ReadAttributeValue) {
  struct Case {
    std::string text;
    const char* value;
    size_t consumed;
  };
  // The count takes in the delimiters: two 2-byte characters and two quotes make 6. An unclosed
  // value takes the rest of the text.
  const Case cases[] = {
      {"\"굴림\" size=3", "굴림", 6},
      {"'a\\'b' x", "a\\'b", 6},
      {"\\\"a b\\\">", "a b", 7},
      {"(x y) z", "x y", 5},
      {"red>", "red", 3},
      {"12pt; color:red", "12pt", 4},
      {"a/b", "a", 1},
      {"\"" PAIR_BS "\"x", PAIR_BS, 4},
      {"\"open", "open", 5},
      {"(open", "open", 5},
      {">", "", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[40] = "junk";
    EXPECT_EQ(sx::readAttributeValue(c.text, out), c.consumed);
    EXPECT_STREQ(out, c.value);
  }
  char small[4];
  // Three of the four bytes are free for text, and 가 takes two; the third would hold half of 나, so
  // it stays unused.
  EXPECT_EQ(sx::readAttributeValue("\"가나다\">", small), 8u);
  EXPECT_STREQ(small, "가");
}

TEST(HtmlText, FindAttribute) {
  struct Case {
    const char* attributes;
    const char* name;
    char separator;
    bool found;
    const char* value;
  };
  // The name must match whole, so "face" is not found within "myface", and names within a quoted
  // value do not count. The search stops at ">", and the ":" separator lets it serve style
  // declarations too.
  const Case cases[] = {
      {" face=\"굴림\" color = red size=+1", "face", '=', true, "굴림"},
      {" face=\"굴림\" color = red size=+1", "COLOR", '=', true, "red"},
      {" face=\"굴림\" color = red size=+1", "size", '=', true, "+1"},
      {" face=\"굴림\" color = red size=+1", "style", '=', false, ""},
      {" myface=x face=y", "face", '=', true, "y"},
      {" title=\"color=blue\" color=red", "color", '=', true, "red"},
      {" checked face=x", "face", '=', true, "x"},
      {" face", "face", '=', false, ""},
      {" a=1> face=2", "face", '=', false, ""},
      {"font-family:굴림; color:#FF0000;font-size:12pt", "font-family", ':', true, "굴림"},
      {"font-family:굴림; color:#FF0000;font-size:12pt", "color", ':', true, "#FF0000"},
      {"font-family:굴림; color:#FF0000;font-size:12pt", "font-size", ':', true, "12pt"},
      {"background-color:red", "color", ':', false, ""},
      {"color=red", "color", ':', false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attributes) + " / " + c.name);
    char out[40] = "junk";
    EXPECT_EQ(sx::findAttribute(c.attributes, c.name, out, c.separator), c.found);
    EXPECT_STREQ(out, c.value);
  }
}

}  // namespace
