// The state the server windows show in their titles: offline, or the computer's public address.
#pragma once
#include <string>
#include <string_view>

namespace sx {

// The title without any text from its first "(" on, then " (인터넷에 연결안됨)" offline, or
// " (내IP=address)" when the public address is known.
std::string titleWithState(std::string_view title, bool online, std::string_view publicAddress);

}  // namespace sx
