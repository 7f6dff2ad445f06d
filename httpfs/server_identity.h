// How the server names itself: the Server header, and the version the listing pages show.
#pragma once
#include <string_view>

#include "net/http_request.h"

namespace sx {

constexpr std::string_view kServerSoftware = kUserAgent;

// The text after "/" of kServerSoftware.
constexpr std::string_view serverVersion() { return kServerSoftware.substr(kServerSoftware.find('/') + 1); }

}  // namespace sx
