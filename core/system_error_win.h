// The system's error code and its text, for messages that must say why a call failed.
#pragma once
#include <string>

namespace sx {

// "error N (the system's text)" in CP949; just "error N" when the system has no text for it.
std::string systemErrorText(unsigned long code);

}  // namespace sx
