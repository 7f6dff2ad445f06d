// Small readers for the HTML of operator notices: entities, colour names, tags and attributes.
// All of them work on a view and never read past its end.
#pragma once
#include <cstddef>
#include <string_view>

namespace sx {

// Decodes the entity at the start of text ("&nbsp;" a blank, "&lt;", "&gt;", "&quot;", "&amp;",
// names in any case, and "&#N;" with decimal N). Writes 0 to 2 bytes to out and returns how many;
// consumed receives the bytes of text the entity took, or 0 when text does not start with one
// (the caller then takes the "&" as text).
// "&#N;" is a code of the program's own code page: N below 128 is that byte; N of 256 up to 65535
// is the two-byte character N's high byte then its low byte. What would break the text gives
// nothing (N of 0, a lone lead byte from 128 to 255, a low byte of 0); larger N is no entity.
size_t decodeEntity(std::string_view text, char out[2], size_t* consumed);

// "#RRGGBB" of a colour name ("blue", "red", "orange", ...; case ignored); anything else unchanged.
std::string_view colourName(std::string_view name);

// Bytes of the tag at the start of text, through its closing ">", where a ">" inside a quoted
// value does not count. Without a closing ">" the tag runs to the end of text.
size_t skipTag(std::string_view text);

// Reads the run of ASCII letters, digits and "_" (and "-" when withDash) at the start of text into
// out (size bytes, cut), and returns the length of the whole run.
size_t readTagWord(std::string_view text, char* out, size_t size, bool withDash = false);
template <size_t N> size_t readTagWord(std::string_view text, char (&out)[N], bool withDash = false) {
  return readTagWord(text, out, N, withDash);
}

// Reads the attribute value at the start of text into out (size bytes, cut) and returns the bytes
// it took, delimiters included:
//  "(...)" runs to ")"; '...' and "..." run to the same quote, a backslash keeping itself and the
//  character behind it; \"...\" runs to the next backslash and that quote; any other value runs to
//  the first byte of 32 or less, "/", ">" or ";" (so that style properties end at their ";").
// Delimiters are not part of the value. An unclosed value runs to the end of text.
size_t readAttributeValue(std::string_view text, char* out, size_t size);
template <size_t N> size_t readAttributeValue(std::string_view text, char (&out)[N]) {
  return readAttributeValue(text, out, N);
}

// Looks up name (case ignored) among the name=value pairs of attributes: the text of a tag after
// its name, or with separator ':' the properties of a style value. Names are runs of letters,
// digits, "_" and "-"; blanks may surround the separator. The value goes to out (size bytes, cut).
// False, out empty, when the name is absent or has no separator.
bool findAttribute(std::string_view attributes, std::string_view name, char* out, size_t size, char separator = '=');
template <size_t N>
bool findAttribute(std::string_view attributes, std::string_view name, char (&out)[N], char separator = '=') {
  return findAttribute(attributes, name, out, N, separator);
}

}  // namespace sx
