// Rich text that came from elsewhere (peers, servers, operators' notices) is shown without
// embedded objects: no OLE object and no picture data reaches the rich edit control.
#pragma once
#include <string>
#include <string_view>

namespace sx {

// rtf without embedded objects: from each \object, \objdata or \pict control word to the end of
// the group that holds it, everything is removed (the group's braces stay, so the nesting is
// kept). Escapes, \'xx and the raw bytes of \binN are read as RTF reads them, so a brace inside
// them never ends a group. The result holds none of those words, so filtering it again changes
// nothing.
std::string withoutEmbeddedObjects(std::string_view rtf);

// rtf whose 8-bit text reads as CP949 on a system of any code page: "\ansicpg949" in the header
// when it names no code page, and "\fcharset129" (Hangul) on every font of the font table that
// names no character set (a font without one is read in the system's code page). What the text
// names itself is kept. Texts that are not RTF come back unchanged.
std::string markedAsCp949(std::string_view rtf);

}  // namespace sx
