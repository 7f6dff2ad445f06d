// The obscured address number: a signed 32-bit stand-in for an IPv4 address in files and forms
// where the dotted text is not to be shown.
#pragma once
#include <string>
#include <string_view>

namespace sx {

// Four decimal octets (a missing dot reads the same place again, repeating the octet before).
int obscureAddress(std::string_view dotted);
// The dotted text "%d.%d.%d.%d" of a number from obscureAddress.
std::string revealAddress(int number);

}  // namespace sx
