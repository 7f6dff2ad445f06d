// The text input dialog and the validation of edit fields (rules in ui/input_rules.h).
#pragma once
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "wingui/input_rules.h"

namespace sx {

// Dialog 10 ("StringInput", resizable in width only): the prompt, an edit field that starts with
// buffer's text. "입력" applies the rules (the text is always trimmed and must not be empty); a
// failed rule says why and keeps the dialog open; otherwise the text goes into buffer (size bytes)
// and the result is 1. "취소" gives 2. A text longer than size - 1 bytes is refused too.
int inputText(HWND owner, const char* prompt, char* buffer, size_t size, unsigned rules);

// The same with a check of the caller's after the rules: it may change the text and returns the
// message that refuses it (the dialog stays open), or null.
using InputCheck = std::function<const char*(std::string& text)>;
int inputText(HWND owner, const char* prompt, char* buffer, size_t size, unsigned rules, const InputCheck& check);

// Validates the edit field control of dialog by the rules (kRuleRequired, kRuleUpperCase,
// kRuleNoBlanks, kRuleFileName); the field gets the trimmed (upper-cased) text. On failure shows
// the message (message, when given, for an empty required field), focuses the field and returns
// false.
bool checkField(HWND dialog, int control, unsigned rules, const char* message);

}  // namespace sx
