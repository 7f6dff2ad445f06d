// Light obscuring of stored strings (the download list, built-in addresses) and of the short
// secrets and parameter blocks instances exchange. Not encryption.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sx {

// In place, up to the NUL: a fixed substitution of the bytes 32 to 127 that is its own inverse,
// so the same call scrambles and unscrambles. Blank, double quote, single quote and DEL stay,
// and no other byte becomes one of them, so scrambled fields still scan as quoted fields.
// A byte of 128 or more is passed over with its trail byte; bytes below 32 stay.
void unscramble(char* text);
void unscramble(std::string& text);

// XORs length bytes with a key stream derived from keyText; applying it twice restores them.
void xorScramble(void* buffer, size_t length, std::string_view keyText);

}  // namespace sx
