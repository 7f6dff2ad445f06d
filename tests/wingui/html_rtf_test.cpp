/*
 * Turns HTML into RTF and compares it byte for byte with a document put together from the expected
 * font table, colour table and body. Odd inputs are held only to a whole frame with paired braces.
 * The form that writes into a caller's area is measured against the form that returns a string:
 * the same document when there is room, a shorter but closed one when there is less, nothing when
 * even the tables do not fit.
 */
#include "wingui/html_rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ends inside the font table, which document() closes before it opens the colour table.
const std::string kFrame = "{\\rtf1\\ansi\\deff0\\deftab720\r\n{\\fonttbl\r\n";

std::string document(const std::string& fonts, const std::string& colours, const std::string& body) {
  return kFrame + fonts + "}\r\n{\\colortbl\r\n" + colours + "}\r\n" + body + "}\r\n";
}

// Braces pair up outside escapes, and the outermost group closes only at the very end.
::testing::AssertionResult wholeDocument(const std::string& rtf) {
  if (rtf.rfind("{\\rtf1", 0) != 0 || rtf.size() < 3 || rtf.compare(rtf.size() - 3, 3, "}\r\n") != 0)
    return ::testing::AssertionFailure() << "no frame: " << rtf;
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    // The character after a backslash is skipped, so \{ and \} do not count as groups.
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      // The outermost group may close only three bytes before the end, where the final brace
      // stands ahead of CR LF.
      if (--depth < 0 || (depth == 0 && i != rtf.size() - 3))
        return ::testing::AssertionFailure() << "brace at " << i << ": " << rtf;
    }
  }
  if (depth != 0) return ::testing::AssertionFailure() << depth << " groups left open: " << rtf;
  return ::testing::AssertionSuccess();
}

TEST(HtmlToRtf, LineBreakDocumentExactly) {
  EXPECT_EQ(sx::htmlToRtf("<html>Hello<br>World</html>"),
            "{\\rtf1\\ansi\\deff0\\deftab720\r\n{\\fonttbl\r\n}\r\n{\\colortbl\r\n}\r\n"
            "Hello\\line\r\n World}\r\n");
}

TEST(HtmlToRtf, CaseTable) {
  const std::string gulim = "{\\f0\\fcharset129 \\'b1\\'bc\\'b8\\'b2;}\r\n";  // 굴림 is B1 BC B8 B2
  // Relative font sizes start from 3 and \fs counts half points: +1 means size 4 and \fs28, while
  // +5 and -9 run past the scale and stop at \fs72 and \fs14. Paragraph lengths are multiplied by
  // 20, so a line height of 15 is \sl300. A colour of more than six digits keeps the first six, so
  // #1234567 is 18, 52, 86; a shorter one is read as a number, so #FF is blue.
  struct Case {
    const char* html;
    std::string fonts, colours, body;
  } cases[] = {
      // Fonts, colours and sizes.
      {"<html><font face=\"굴림\" color=\"red\" size=\"+1\">가</font></html>", gulim, "\\red255\\green0\\blue0;\r\n",
       "{\\f0\\cf0\\fs28\\'b0\\'a1}"},
      {"<font size=-1>a</font>", "", "", "{\\fs20 a}"},
      {"<font size=3>a</font><font size=7>b</font>", "", "", "{\\fs24 a}{\\fs72 b}"},
      {"<font size=+5>a</font><font size=-9>b</font>", "", "", "{\\fs72 a}{\\fs14 b}"},
      {"<font size=0>a</font><font size=99999999999>b</font>", "", "", "{\\fs14 a}{\\fs72 b}"},
      {"<font size=big>a</font>", "", "", "{a}"},
      {"<font color=\"#FF8040\">x</font>", "", "\\red255\\green128\\blue64;\r\n", "{\\cf0 x}"},
      {"<font color=Orange>x</font>", "", "\\red255\\green128\\blue64;\r\n", "{\\cf0 x}"},
      {"<font color=#FF>x</font>", "", "\\red0\\green0\\blue255;\r\n", "{\\cf0 x}"},
      {"<font color=#1234567>x</font>", "", "\\red18\\green52\\blue86;\r\n", "{\\cf0 x}"},
      {"<font color=#zz>x</font>", "", "\\red0\\green0\\blue0;\r\n", "{\\cf0 x}"},
      {"<font face=\"a}b\">x</font>", "{\\f0 a\\}b;}\r\n", "", "{\\f0 x}"},
      {"<font face='a\\\\b{;'>x</font>", "{\\f0 a\\\\\\\\b\\{\\'3b;}\r\n", "", "{\\f0 x}"},
      {"<font face=\"a\tb\">x</font>", "{\\f0 a\\'09b;}\r\n", "", "{\\f0 x}"},
      {"<font face=\"a>b\">x</font>", "{\\f0 a>b;}\r\n", "", "{\\f0 x}"},
      {"<font face=\"\">x</font>", "", "", "{x}"},
      // Lists in order of first appearance, exact texts, font tags and paragraph styles mixed.
      {"<font face=A color=red>1</font><p style=\"font-family:B;color:#00FF00\">2</p>"
       "<font face=A color=\"#00ff00\">3</font>",
       "{\\f0 A;}\r\n{\\f1 B;}\r\n", "\\red255\\green0\\blue0;\r\n\\red0\\green255\\blue0;\r\n\\red0\\green255\\blue0;\r\n",
       "{\\f0\\cf0 1}{\\f1\\cf1 2\\par}\r\n{\\f0\\cf2 3}"},
      {"<p style=\"font-family:굴림; color:blue; font-size:12pt; line-height:15; margin-bottom:5px;"
       " margin-left:10; text-indent:-20\">x</p>",
       gulim, "\\red0\\green0\\blue255;\r\n", "{\\f0\\cf0\\fs24\\sl300\\sa100\\li200\\fi-400 x\\par}\r\n"},
      {"<p>x</p>y", "", "", "{x\\par}\r\ny"},
      {"<P STYLE=\"background-color:red\">x</P>", "", "", "{x\\par}\r\n"},
      // Text, blanks and the blank that ends a control word.
      {"<B>bold</B> <i>it</i>", "", "", "{\\b bold} {\\i it}"},
      {"<b>-1</b><b>&nbsp;x</b><b>*</b><b> </b>", "", "", "{\\b -1}{\\b  x}{\\b*}{\\b  }"},
      {"<b></b>x", "", "", "{\\b}x"},
      {"  a \r\n\t b ", "", "", "a b "},
      {"a\\b{c}", "", "", "a\\\\b\\{c\\}"},
      {"가나", "", "", "\\'b0\\'a1\\'b3\\'aa"},
      {"\x81\\x\x81}y", "", "", "\\'81\\'5cx\\'81\\'7dy"},  // trail bytes that look like "\" and "}"
      {"a\xB0", "", "", "a\\'b0"},
      // Entities.
      {"&lt;&gt;&quot;&AMP;&nbsp;x", "", "", "<>\"& x"},
      {"&#65;&#0;&#70000;&#99999999999999;b", "", "", "Ab"},
      {"&#45217;&#92;&#123;", "", "", "\\'b0\\'a1\\\\\\{"},
      {"<br>&#66;", "", "", "\\line\r\n B"},
      {"&foo; &#x41; &#65 &", "", "", "&foo; &#x41; &#65 &"},
      // Comments, unbalanced and unterminated markup, the end of the document.
      {"a<!-- <b> <font face=X> -->b", "", "", "ab"},
      {"a<!-- b", "", "", "a"},
      {"</b></font>x<b>y<i>z", "", "", "x{\\b y{\\i z}}"},
      {"</p>x", "", "", "\\par\r\n x"},
      {"a<b", "", "", "a"},
      {"a<font face=\"x>y", "", "", "a"},
      {"a<", "", "", "a"},
      {"<html>a</html>b<font face=X>c", "", "", "a"},
      {"<html>a</HTML >b", "", "", "a"},
      {"<!DOCTYPE html><unknown attr=\"<b>\">x<bb>y", "", "", "xy"},
  };
  for (const Case& c : cases) {
    std::string rtf = sx::htmlToRtf(c.html);
    EXPECT_EQ(rtf, document(c.fonts, c.colours, c.body)) << c.html;
    EXPECT_TRUE(wholeDocument(rtf)) << c.html;

    // With room to spare the bounded form writes the same document.
    std::vector<char> area(rtf.size() + 11, 'x');
    // The bounded form holds back 10 bytes, so the text plus 10 plus one for the terminator is the
    // smallest area sure to take all of it.
    EXPECT_EQ(sx::htmlToRtf(c.html, area.data(), area.size()), rtf.size()) << c.html;
    // The area was filled with x, so the string ends in the right place only if the terminator was
    // written.
    EXPECT_EQ(std::string(area.data()), rtf) << c.html;
  }
}

TEST(HtmlToRtf, OddInputsStayWholeDocuments) {
  const char* inputs[] = {
      "<", "<<<<", "</", "<!--", "<!-->", "<!--->", "<font face=\"", "<font face='a", "<font face=\\\"a",
      "<p style=\"font-family:'x", "<font color=>x", "<font face=(a>b)>x", "&", "&#", "&#;", "\x80", "<b\x80>x",
      "}}}{{{", "<b><b><b><i><font>x", "</font></font></p></b>",
  };
  for (const char* html : inputs) EXPECT_TRUE(wholeDocument(sx::htmlToRtf(html))) << html;
  EXPECT_TRUE(wholeDocument(sx::htmlToRtf(std::string(5000, '<'))));
  // The length is given because the text holds a zero byte; without it the view would end after
  // the first letter.
  EXPECT_TRUE(wholeDocument(sx::htmlToRtf(std::string_view("a\0<b>c", 6))));
}

TEST(HtmlToRtf, StringFormNeverCuts) {
  // The message window's area of twice the HTML cannot hold the frame of a short notice, nor the
  // four escaped bytes each Korean byte becomes.
  char area[28];
  // Twice the 14 bytes of this HTML is 28, and the first line of the frame alone takes 29. The
  // answer is 0 and an empty string, not a piece of a document.
  EXPECT_EQ(sx::htmlToRtf("<html>x</html>", area, sizeof area), 0u);
  EXPECT_STREQ(area, "");
  EXPECT_EQ(sx::htmlToRtf("<html>x</html>"), document("", "", "x"));

  std::string korean, expected;
  for (int i = 0; i < 1000; ++i) {
    korean += "가";
    expected += "\\'b0\\'a1";
  }
  EXPECT_EQ(sx::htmlToRtf(korean), document("", "", expected));
}

TEST(HtmlToRtf, BoundedAreaCutsBodyBetweenStepsAndClosesIt) {
  std::string html = "<html>";
  for (int i = 0; i < 20; ++i) html += "<b>가나 <font face=굴림 color=red size=+2>text</font><br>";
  const std::string full = sx::htmlToRtf(html);
  ASSERT_TRUE(wholeDocument(full));
  // Neither table contains this text, so the first match is the bold group that opens the body.
  const size_t tables = full.find("{\\b");  // where the body starts

  EXPECT_EQ(sx::htmlToRtf(html, nullptr, 0), 0u);
  for (size_t capacity = 1; capacity <= full.size() + 12; ++capacity) {
    // The 16 marker bytes past the stated capacity show a write beyond it.
    std::vector<char> area(capacity + 16, '#');
    size_t n = sx::htmlToRtf(html, area.data(), capacity);
    ASSERT_LT(n, capacity);
    ASSERT_EQ(area[n], '\0');
    ASSERT_EQ(std::string(area.begin() + capacity, area.end()), std::string(16, '#')) << capacity;
    std::string rtf(area.data(), n);
    // Below this the tables, the closing brace with CR LF and the terminator do not fit together,
    // and no part is written.
    if (capacity < tables + 3 + 1) {
      EXPECT_EQ(n, 0u) << capacity;
      continue;
    }
    ASSERT_TRUE(wholeDocument(rtf)) << capacity;
    if (capacity > full.size() + 10) {
      EXPECT_EQ(rtf, full);
      continue;
    }
    // A prefix of the full body, then the braces of the groups it left open.
    bool prefix = false;
    // The number of groups left open is not known, so the counts are tried in turn: without the
    // final three bytes and that many braces, the rest must be the start of the full text. The
    // loop condition keeps the unsigned subtraction from wrapping.
    for (size_t open = 0; open + 3 <= n && !prefix; ++open) {
      size_t kept = n - 3 - open;
      prefix = rtf.compare(0, kept, full, 0, kept) == 0 && rtf.compare(kept, open, std::string(open, '}')) == 0;
    }
    EXPECT_TRUE(prefix) << capacity << ": " << rtf;
    // It stops only when the next step would not fit in the room less the last 10 bytes.
    EXPECT_GE(n + 10 + 40, capacity - 1) << capacity;
  }
}

}  // namespace
