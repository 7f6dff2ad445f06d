// CP949 <-> Unicode without the operating system, from a generated table, so tag texts convert
// the same way in every build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

// The CP949 code of a code point: the byte itself below 0x80, lead << 8 | trail for a pair,
// 0 when CP949 has no such character.
unsigned cp949FromUnicode(char32_t codePoint);
// The code point of a two-byte character, or 0 when the pair is not a CP949 character.
char32_t unicodeFromCp949(unsigned char lead, unsigned char trail);

// Converts units (little-endian, or big-endian when bigEndian) to CP949 into out (size bytes,
// NUL included), stopping at a zero unit. Characters CP949 lacks, surrogate pairs included, become
// "?". The result is cut at a character boundary; returns the bytes written.
size_t utf16ToCp949(const unsigned char* bytes, size_t units, bool bigEndian, char* out, size_t size);

// CP949 text as UTF-8; a byte that does not start a valid character becomes U+FFFD.
std::string cp949ToUtf8(std::string_view text);
// The character at text[at] appended to out as cp949ToUtf8 converts it; returns the bytes it
// took (2 for a pair, else 1).
size_t appendCp949CharUtf8(std::string& out, std::string_view text, size_t at);

}  // namespace sx
