// The two-byte rule of CP949, written once: every cut, fold and search of program text goes here.
#pragma once
#include <cstddef>
#include <string_view>

namespace sx {

// A byte of 0x80 or more starts a two-byte character.
inline bool isLeadByte(unsigned char c) { return c >= 0x80; }

// Length of the longest prefix of text, at most limit bytes, that ends on a character boundary.
size_t boundaryLength(std::string_view text, size_t limit);

// Copies text into out (size bytes, NUL included), cut at a character boundary.
// Returns the bytes copied. size 0 writes nothing.
size_t copyText(char* out, size_t size, std::string_view text);
template <size_t N> size_t copyText(char (&out)[N], std::string_view text) { return copyText(out, N, text); }

// Appends text to the NUL-terminated out (size bytes in all), cut at a character boundary.
size_t appendText(char* out, size_t size, std::string_view text);
template <size_t N> size_t appendText(char (&out)[N], std::string_view text) { return appendText(out, N, text); }

// ASCII case folding that passes over the trail byte of a pair.
void toUpperAscii(char* text);
void toUpperAscii(char* text, size_t length);
// ASCII case-insensitive compare of at most n bytes (stops at a NUL); -1, 0 or 1.
int compareNoCase(const char* a, const char* b, size_t n);
int compareNoCase(std::string_view a, std::string_view b);
bool equalsNoCase(std::string_view a, std::string_view b);
// Character-aligned, ASCII case-insensitive search of needle in a byte block; index or -1.
long findTextNoCase(std::string_view block, std::string_view needle);

}  // namespace sx
