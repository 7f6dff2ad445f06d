// The escapes of outside text on its way into a page, written once: the listing, the result
// list and the board pages all write the same entities and the same link parts.
#pragma once
#include <string>
#include <string_view>

namespace sx {

// & < > " ' as "&amp;" "&lt;" "&gt;" "&quot;" "&#39;", so a value is text wherever an
// operator's template puts it, a quoted attribute of either quote included. The second byte of
// a two-byte character is copied with its first and never taken for one of them.
std::string escapeHtml(std::string_view text);

// A part of an address inside an unquoted href: the URL escapes (two-byte characters kept as
// they are), and quotes, angle brackets and "`" as "%XX" too, so the part can end neither the
// attribute nor the tag.
std::string escapeHrefPart(std::string_view text);

}  // namespace sx
