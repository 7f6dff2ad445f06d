// The facts of a parsed request that a page may read. The HTTP side fills it from the request
// head and the connection; pages never see the received bytes or the socket. Every field is a
// view into the caller's request, which outlives the page.
#pragma once
#include <string_view>

namespace sx {

struct RequestView {
  std::string_view path;           // decoded, "\" separators, no leading "\"; "" for the root page
  std::string_view query;          // the text after the first "?", as received (not decoded)
  std::string_view host;           // the Host value, with ":port" as the head reader gives it
  std::string_view userAgent;
  std::string_view userId;         // the account the request is served for; "" when none
  std::string_view clientAddress;  // the peer's dotted address
};

}  // namespace sx
