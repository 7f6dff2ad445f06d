// The texts of the connecting dialog. A numeric address is never shown: it reads "상대방".
#pragma once
#include <string>
#include <string_view>

namespace sx {

inline constexpr char kConnectionClosedText[] = "연결이 끊어졌습니다";
inline constexpr unsigned kConnectingTimeoutMs = 30000;  // connection and first answer share it
inline constexpr unsigned kConnectingErrorShowMs = 3000;  // an error text stays this long

// The host as the dialog names it.
std::string shownHostName(std::string_view host);
std::string connectingText(std::string_view host);  // "%s에 연결하고 있습니다"
std::string waitingText(std::string_view host);     // "%s의 응답을 기다리고 있습니다"

}  // namespace sx
