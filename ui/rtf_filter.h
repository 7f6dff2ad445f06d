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

}  // namespace sx
