// File-name wildcards of search locations and archive filters ("*.mp3", "a*.*", "노래?.mp3").
#pragma once
#include <string_view>

namespace sx {

// Splits name and pattern at their last "." and matches the base parts and the extension parts
// separately. A side without "." has an empty extension, so "*" matches only names without one,
// while "*.*" matches every name. Within a part "?" is one character (a two-byte character counts
// as one), "*" takes the whole rest of the part (pattern text behind it is not looked at), and
// other characters compare ignoring ASCII case; a part matches only when both are used up.
bool matchWildcard(std::string_view name, std::string_view pattern);

}  // namespace sx
