// CRC-32, URL escapes, Base64 and UTF-8: the codings of catalogue names, addresses and the
// parameter blocks instances exchange.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

// Reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320) continued from the register initial,
// without the final inversion. Callers start with 0xFFFFFFFF.
uint32_t crc32(const void* data, size_t length, uint32_t initial);

// URL escapes. Texts end at their first NUL, as C strings. Bytes 1 to 32, "#", "%", "&", "+",
// "=" and "?" (and with encodeHigh every byte of 128 or more) become "%XX" in upper case.
// Written into out (size bytes, NUL included); a longer result is cut before an escape or a
// two-byte character that would not fit whole. Returns the length written.
size_t urlEncode(char* out, size_t size, std::string_view text, bool encodeHigh);
std::string urlEncode(std::string_view text, bool encodeHigh);
// Keeps only ".", ";", digits and ASCII letters; every other byte becomes "%XX".
size_t urlEncodeStrict(char* out, size_t size, std::string_view text);
std::string urlEncodeStrict(std::string_view text);
// In place: "+" becomes a blank, "%XX" that byte. A "%" without two hexadecimal digits, or an
// escaped NUL, ends the text. Returns the new length.
size_t urlDecode(char* text);
void urlDecode(std::string& text);
// The URL-decoded value of name in a query ("a=1&b=2"), its raw text cut to limit bytes first;
// empty when absent.
std::string decodedQueryValue(std::string_view query, std::string_view name, size_t limit);

// Base64 with the RFC 2045 alphabet and "=" padding. lineLength > 0 puts CR LF after every
// lineLength characters (not after the last one); percentEscapes writes "+" and "=" as "%2B"
// and "%3D" for use inside addresses (line lengths count them as one character each).
// The buffer form writes a NUL-terminated text and returns its length, or -1 (out set to "")
// when it does not fit.
long base64Encode(char* out, size_t size, const void* data, size_t length, int lineLength = 0,
                  bool percentEscapes = false);
std::string base64Encode(std::string_view data, int lineLength = 0, bool percentEscapes = false);
// Decodes until the end of text or the first byte outside the alphabet (padding, NUL and any
// other byte stop it); CR and LF are skipped and "%XX" escapes are taken as the byte they stand
// for. A final group of one character carries no whole byte and is dropped.
// The buffer form writes bytes only (no NUL) and returns their count, or -1 when they do not fit.
long base64Decode(void* out, size_t size, std::string_view text);
std::string base64Decode(std::string_view text);

// True when the first byte of 128 or more is a three-byte UTF-8 lead (0xE0 to 0xEF) followed by
// two continuation bytes: the usual shape of Korean in UTF-8, and rare in CP949.
bool looksUtf8(std::string_view text);
// UTF-8 of one, two and three bytes to 16-bit units. Each malformed sequence (a stray
// continuation, a cut sequence, an overlong or surrogate form, a four-byte or invalid lead), with
// the continuation bytes that follow it, gives one U+FFFD.
std::u16string utf8ToWide(std::string_view text);
// 16-bit units to UTF-8 of one to three bytes; a surrogate unit, paired or not, gives U+FFFD.
std::string wideToUtf8(std::u16string_view text);

}  // namespace sx
