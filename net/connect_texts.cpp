#include "net/connect_texts.h"

#include "core/format.h"
#include "net/internet_probe.h"

namespace sx {

std::string shownHostName(std::string_view host) {
  // Digits and dots only is a numeric address, whether or not it is a valid one.
  bool numeric = !host.empty() && host.find_first_not_of("0123456789.") == std::string_view::npos;
  return numeric || parseDottedAddress(host, nullptr) ? std::string("상대방") : std::string(host);
}

std::string connectingText(std::string_view host) {
  return formatString(600, "%s에 연결하고 있습니다", shownHostName(host));
}

std::string waitingText(std::string_view host) {
  return formatString(600, "%s의 응답을 기다리고 있습니다", shownHostName(host));
}

}  // namespace sx
