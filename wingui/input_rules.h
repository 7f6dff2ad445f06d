// Validation of typed text: the rules of the text input dialog and of checked edit fields.
// The functions change the text as the rules say (trimmed, upper-cased) and return the message
// of the first rule that fails, or null when the text passes.
#pragma once
#include <string>

namespace sx {

enum InputRule : unsigned {
  kRuleRequired = 1,   // a checked field must not be empty (the input dialog always requires text)
  kRuleUpperCase = 2,  // letters a to z become A to Z (never a trail byte)
  kRuleNoBlanks = 4,   // no blank or tab
  kRuleNoQuote = 8,    // no double quote (input dialog)
  kRuleFileName = 16,  // none of \ / : * ? " < > | (a checked field also refuses { } |)
};

extern const char* const kMessageEnterText;       // "문자열을 입력하세요"
extern const char* const kMessageNoBlanks;        // "띄어쓰기는 허용하지 않습니다"
extern const char* const kMessageNoQuote;
extern const char* const kMessageFileNameChars;
extern const char* const kMessageRequiredField;   // "1자이상 입력해야 합니다"
extern const char* const kMessageSystemChars;     // "시스템이 사용하는 문자는 입력할 수 없습니다"

// The input dialog's rules in their order: trim and require text; upper-case; blanks; double
// quote; file-name characters.
const char* inputTextProblem(std::string& text, unsigned rules);

// A checked field's rules in their order: trim; required (requiredMessage, or the default when
// null or empty); upper-case; blanks; "{}|" and the file-name characters.
const char* checkFieldProblem(std::string& text, unsigned rules, const char* requiredMessage);

}  // namespace sx
