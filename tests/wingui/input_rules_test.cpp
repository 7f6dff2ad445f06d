/*
 * Runs texts through the two checks for typed input, inputTextProblem and checkFieldProblem. Both
 * trim and upper-case the text in place and return null when it is accepted, or else the message
 * that refuses it. The tables fix which message comes first when several rules are broken, and
 * that the trail byte of a Hangul character is not taken for an ASCII letter.
 */
#include "wingui/input_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sx;

// One row type serves both functions; result is not compared when a message is expected, so it may
// be null there.
struct Case {
  const char* what;
  const char* text;
  unsigned rules;
  const char* message;  // null: accepted
  const char* result;   // the text after the rules (when accepted)
};

// Combined so that a row breaking several rules shows which one is reported.
const unsigned kTitleRules = kRuleUpperCase | kRuleNoBlanks | kRuleNoQuote | kRuleFileName;

TEST(InputRules, TextInputDialogInOrder) {
  // Upper-casing byte by byte would turn 똠, 8C 63, into 8C 43, another character.
  const Case cases[] = {
      {"trimmed", "  song\t", 0, nullptr, "song"},
      {"empty after trimming", " \t ", 0, kMessageEnterText, ""},
      {"empty is refused even without rules", "", 0, kMessageEnterText, ""},
      {"upper-cased", "abc-xyz", kRuleUpperCase, nullptr, "ABC-XYZ"},
      // 똠 is 8C 63 and 햏 C1 64: their trail bytes look like "c" and "d" and must stay.
      {"Hangul trail bytes untouched", "똠a햏b", kRuleUpperCase, nullptr, "똠A햏B"},
      {"blank inside", "my song", kRuleNoBlanks, kMessageNoBlanks, nullptr},
      {"tab inside", "my\tsong", kRuleNoBlanks, kMessageNoBlanks, nullptr},
      {"blank allowed without the rule", "my song", 0, nullptr, "my song"},
      {"double quote", "say\"hi\"", kRuleNoQuote, kMessageNoQuote, nullptr},
      {"colon in a title", "제목:부제", kRuleFileName, kMessageFileNameChars, nullptr},
      {"each file-name character", "a*b", kRuleFileName, kMessageFileNameChars, nullptr},
      {"backslash", "a\\b", kRuleFileName, kMessageFileNameChars, nullptr},
      {"pipe", "a|b", kRuleFileName, kMessageFileNameChars, nullptr},
      {"braces are fine in a file name", "{a}", kRuleFileName, nullptr, "{a}"},
      {"colon allowed without the rule", "a:b", kRuleUpperCase, nullptr, "A:B"},
      // Blanks are checked before the quote, the quote before the file-name characters.
      {"blank reported first", "a \"b:", kTitleRules, kMessageNoBlanks, nullptr},
      {"quote before file-name set", "a\"b:", kTitleRules, kMessageNoQuote, nullptr},
      {"a good title", " 똠방각하 ", kTitleRules, nullptr, "똠방각하"},
  };
  for (const auto& c : cases) {
    // A fresh copy, because the call changes the text it checks.
    std::string text = c.text;
    const char* message = inputTextProblem(text, c.rules);
    if (c.message) {
      EXPECT_STREQ(message, c.message) << c.what;
    } else {
      // The message is streamed only when this fails, and then it is not null.
      EXPECT_EQ(message, nullptr) << c.what << ": " << message;
      EXPECT_EQ(text, c.result) << c.what;
    }
  }
}

// The same rule bits act differently here: an empty text passes unless kRuleRequired is set, and
// kRuleFileName answers with kMessageSystemChars and also refuses braces, which the text input
// dialog accepts.
TEST(InputRules, CheckedFieldInOrder) {
  const Case cases[] = {
      {"optional field may be empty", "  ", 0, nullptr, ""},
      {"required and empty", " ", kRuleRequired, kMessageRequiredField, nullptr},
      {"required and filled", " id ", kRuleRequired, nullptr, "id"},
      {"upper-cased past trail bytes", "갂a", kRuleUpperCase, nullptr, "갂A"},
      {"blank", "a b", kRuleNoBlanks, kMessageNoBlanks, nullptr},
      {"brace", "a{b", kRuleFileName, kMessageSystemChars, nullptr},
      {"closing brace", "a}", kRuleFileName, kMessageSystemChars, nullptr},
      {"pipe", "|", kRuleFileName, kMessageSystemChars, nullptr},
      {"colon", "c:", kRuleFileName, kMessageSystemChars, nullptr},
      {"question mark", "why?", kRuleFileName, kMessageSystemChars, nullptr},
      {"Hangul passes", "사용자", kRuleRequired | kRuleNoBlanks | kRuleFileName, nullptr, "사용자"},
      {"required before blanks", "", kRuleRequired | kRuleNoBlanks, kMessageRequiredField, nullptr},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    const char* message = checkFieldProblem(text, c.rules, nullptr);
    if (c.message) {
      EXPECT_STREQ(message, c.message) << c.what;
    } else {
      EXPECT_EQ(message, nullptr) << c.what << ": " << message;
      EXPECT_EQ(text, c.result) << c.what;
    }
  }
  std::string empty;
  // The third argument replaces the standard message for a missing value; null, as above, or an
  // empty text keeps the standard one.
  EXPECT_STREQ(checkFieldProblem(empty, kRuleRequired, "아이디를 입력하세요"), "아이디를 입력하세요");
  EXPECT_STREQ(checkFieldProblem(empty, kRuleRequired, ""), kMessageRequiredField);
}

TEST(InputRules, MessagesNameWhatIsRefused) {
  // The quote and file-name messages show the characters they refuse.
  EXPECT_NE(std::string(kMessageNoQuote).find('"'), std::string::npos);
  // Each of the nine characters must appear in the message, so rewording it cannot drop one
  // unnoticed.
  for (char c : std::string("\\/:*?\"<>|")) EXPECT_NE(std::string(kMessageFileNameChars).find(c), std::string::npos) << c;
}

}  // namespace
