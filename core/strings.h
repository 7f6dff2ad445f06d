// String and path helpers over NUL-terminated CP949 byte strings.
// Every search for an ASCII character walks whole characters, so the trail byte of a pair
// (which can look like "\", a letter or other ASCII) is never taken for that character.
// Characters searched for, removed or replaced are ASCII (below 0x80); other values match nothing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/cp949.h"

namespace sx {

// Bytes of the character at pos: 2 for a lead byte with a byte behind it, else 1.
inline size_t charLength(std::string_view text, size_t pos) {
  return (isLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
}

// Appends one byte to out (size bytes in all); false when there is no room for it.
bool appendChar(char* out, size_t size, char c);
template <size_t N> bool appendChar(char (&out)[N], char c) { return appendChar(out, N, c); }

// Inserts insert at byte pos of text (size bytes in all). False, text unchanged, when pos is past
// the end or inside a character, or when the result would not fit.
bool insertText(char* text, size_t size, size_t pos, std::string_view insert);
template <size_t N> bool insertText(char (&text)[N], size_t pos, std::string_view insert) {
  return insertText(text, N, pos, insert);
}

// Deletes every ch; returns how many were deleted.
size_t removeChar(char* text, char ch);
// Replaces every from by to (both ASCII); returns the count.
int replaceChar(char* text, char from, char to);

// Index of the first / last ch, or -1.
long findChar(std::string_view text, char ch);
long findLastChar(std::string_view text, char ch);
// Index of the first needle, or -1 (0 for an empty needle). Case is significant.
long findText(std::string_view text, std::string_view needle);

// End text at the first ch (or the first separator) and return what followed it; null when absent
// (text is then unchanged).
char* splitAt(char* text, char ch);
char* splitAtText(char* text, std::string_view separator);

// A blank or a tab: ASCII, never a trail byte, so the ends of a text can be cut bytewise.
inline bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }
// text without the blanks and tabs at both ends.
std::string_view trimmed(std::string_view text);
// text for one header, log or play-list line: control bytes (below 32, and DEL) become blanks, so
// a name or tag can neither end the line nor add one.
std::string oneLine(std::string_view text);
// Removes blanks and tabs at both ends, in place; returns text.
char* trim(char* text);
// First byte above 32 (or the terminating NUL).
const char* skipSpaces(const char* text);
inline char* skipSpaces(char* text) { return const_cast<char*>(skipSpaces(static_cast<const char*>(text))); }

// True if a character of text is one of the ASCII bytes of set.
bool containsAnyOf(std::string_view text, std::string_view set);
// True if text holds a byte below 32 (a trail byte never is one).
bool hasControlByte(std::string_view text);

// Text after the last "\" (after the last ":" when there is no "\"); the whole path without either.
const char* fileNamePart(const char* path);
inline char* fileNamePart(char* path) { return const_cast<char*>(fileNamePart(static_cast<const char*>(path))); }
// Text after the last "/"; the whole url without one.
const char* urlNamePart(const char* url);
inline char* urlNamePart(char* url) { return const_cast<char*>(urlNamePart(static_cast<const char*>(url))); }
// Text after the last "." of the file name part; the terminating NUL when the name has none
// (a "." in a folder name is not an extension).
const char* extensionPart(const char* path);
inline char* extensionPart(char* path) { return const_cast<char*>(extensionPart(static_cast<const char*>(path))); }

// Replaces the extension of path (size bytes in all) by ext (given without "."), appending "."
// first when the name has none. False, path unchanged, when the result would not fit.
bool replaceExtension(char* path, size_t size, std::string_view ext);
template <size_t N> bool replaceExtension(char (&path)[N], std::string_view ext) {
  return replaceExtension(path, N, ext);
}

// Adds a trailing "\" unless there is one; an empty path stays empty (it must not become the root).
// False when there is no room.
bool ensureBackslash(char* path, size_t size);
template <size_t N> bool ensureBackslash(char (&path)[N]) { return ensureBackslash(path, N); }
// Removes one trailing "\"; true if there was one.
bool dropBackslash(char* path);

// Deletes \ / : * ? " < > | (the characters a file name may not hold); returns how many.
size_t removeInvalidNameChars(char* name);

// The extension is "mp3", case ignored.
bool isMp3Name(std::string_view name);

// Outside text as a message quotes it: bytes below 32 shown as "?", and a text longer than limit
// bytes cut at a character boundary with "..." after it, so that a huge title or path cannot
// swamp the message around it.
constexpr size_t kShownTextLimit = 260;
std::string shownText(std::string_view text, size_t limit = kShownTextLimit);

// Key of a song title: ASCII letters upper-cased, blanks, "!" and "," removed, in place.
void compactKey(char* text);

// Value of name in "a=1&b=2" (name compared ignoring case; a name without "=" has an empty value),
// cut into out (size bytes). False, out empty, when name is absent.
bool queryValue(std::string_view query, std::string_view name, char* out, size_t size);
template <size_t N> bool queryValue(std::string_view query, std::string_view name, char (&out)[N]) {
  return queryValue(query, name, out, N);
}
// The value read by parseNumber (decimal or "0x" hexadecimal); fallback when absent or not a number.
int queryNumber(std::string_view query, std::string_view name, int fallback = 0);

// Resolves a link against base, an absolute address with "://" (its query and fragment are
// dropped): a link with "://" is taken as it is, "//host/..." takes the base's scheme, "/..." is
// rooted at the base's host, anything else is relative to the base's folder; "." and ".."
// segments are removed, never climbing above the host. The result is cut into out (size bytes).
// False when base has no "://" (out empty) or the result was cut.
bool resolveUrl(std::string_view relative, std::string_view base, char* out, size_t size);
template <size_t N> bool resolveUrl(std::string_view relative, std::string_view base, char (&out)[N]) {
  return resolveUrl(relative, base, out, N);
}

}  // namespace sx
