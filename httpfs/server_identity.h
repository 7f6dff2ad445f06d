// How the server names itself: the Server header, and the version the listing pages show.
#pragma once
#include <string_view>

namespace sx {

constexpr std::string_view kServerSoftware = "Sonarix/3.21";

// The text after "/" of kServerSoftware.
constexpr std::string_view serverVersion() { return kServerSoftware.substr(kServerSoftware.find('/') + 1); }

}  // namespace sx
