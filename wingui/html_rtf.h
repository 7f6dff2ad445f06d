// HTML of operator notices (paragraphs with a style, font, bold, italic, line breaks) as RTF for
// the message window's rich-text control.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sx {

// Writes the RTF document for html into out (capacity bytes, NUL included) and returns the bytes
// written, NUL not counted. The body stops at the first step that would come within 10 bytes of
// the room left or would not fit; the groups it left open and the document are still closed, so
// the text is always a whole document. When not even the frame and the font and colour tables fit,
// out is left empty (0). Nothing is written when capacity is 0.
size_t htmlToRtf(std::string_view html, char* out, size_t capacity);

// The whole document, never cut.
std::string htmlToRtf(std::string_view html);

}  // namespace sx
