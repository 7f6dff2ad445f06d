#include "httpfs/window_title.h"

namespace sx {

std::string titleWithState(std::string_view title, bool online, std::string_view publicAddress) {
  std::string text(title.substr(0, title.find('(')));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!online) return text + " (인터넷에 연결안됨)";
  if (!publicAddress.empty()) return text + " (내IP=" + std::string(publicAddress) + ")";
  return text;
}

}  // namespace sx
