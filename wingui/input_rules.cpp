/*
 * Checks typed text against a set of rule bits and returns the message for the first broken rule,
 * or null when it passes. Both checkers edit the caller's string in place, so trimming and
 * upper-casing remain even when a later rule fails.
 */
#include "wingui/input_rules.h"

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

const char* const kMessageEnterText = "문자열을 입력하세요";
const char* const kMessageNoBlanks = "띄어쓰기는 허용하지 않습니다";
const char* const kMessageNoQuote = "따옴표(\")는 사용할 수 없습니다";
const char* const kMessageFileNameChars = "다음 문자는 사용할 수 없습니다: \\ / : * ? \" < > |";
const char* const kMessageRequiredField = "1자이상 입력해야 합니다";
const char* const kMessageSystemChars = "시스템이 사용하는 문자는 입력할 수 없습니다";

namespace {

constexpr const char* kFileNameChars = "\\/:*?\"<>|";
// Unlike the file name set, this one also bars braces.
constexpr const char* kSystemChars = "{}|\\/:*?\"<>|";

void upperCase(std::string& text) {
  if (!text.empty()) toUpperAscii(text.data(), text.size());
}

}  // namespace

// Empty text fails whatever the rules. The order decides the message: "a /b" under both the blank
// and file name rules reports the blank.
const char* inputTextProblem(std::string& text, unsigned rules) {
  text = std::string(trimmed(text));
  if (text.empty()) return kMessageEnterText;
  if (rules & kRuleUpperCase) upperCase(text);
  if ((rules & kRuleNoBlanks) && containsAnyOf(text, " \t")) return kMessageNoBlanks;
  if ((rules & kRuleNoQuote) && containsAnyOf(text, "\"")) return kMessageNoQuote;
  if ((rules & kRuleFileName) && containsAnyOf(text, kFileNameChars)) return kMessageFileNameChars;
  return nullptr;
}

// Empty text fails only under kRuleRequired; otherwise it passes the remaining checks and gives
// null.
const char* checkFieldProblem(std::string& text, unsigned rules, const char* requiredMessage) {
  text = std::string(trimmed(text));
  if ((rules & kRuleRequired) && text.empty())
    return (requiredMessage && *requiredMessage) ? requiredMessage : kMessageRequiredField;
  if (rules & kRuleUpperCase) upperCase(text);
  if ((rules & kRuleNoBlanks) && containsAnyOf(text, " \t")) return kMessageNoBlanks;
  if ((rules & kRuleFileName) && containsAnyOf(text, kSystemChars)) return kMessageSystemChars;
  return nullptr;
}

}  // namespace sx
