/*
 * Decides whether the computer counts as online and keeps the answer in internetAvailable. The
 * addresses come from probeAddresses; connectivityFound then chooses between pinging them and
 * asking the system. parseDottedAddress stands before each ping, so a host name never reaches the
 * ping function.
 */
#include "net/internet_probe.h"

#include <cstring>
#include <optional>

#include "core/memory.h"
#include "core/settings.h"

namespace sx {

std::atomic<bool> internetAvailable{false};

bool parseDottedAddress(std::string_view text, uint32_t* address) {
  unsigned char octets[4];
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    size_t start = at;
    unsigned value = 0;
    // Stops after three digits, so in "1234" the 4 meets the check for a dot or for the end of the
    // text and is refused.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
    }
    size_t digits = at - start;
    // "010" would be octal to some parsers: refuse it rather than guess.
    if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
    octets[part] = static_cast<unsigned char>(value);
  }
  if (at != text.size()) return false;
  uint32_t value;
  // Copying the octets as bytes gives network order on any machine. Both values refused below read
  // the same in either byte order.
  copyBytes(&value, sizeof value, octets, sizeof value);
  if (value == 0 || value == 0xFFFFFFFFu) return false;
  if (address) *address = value;
  return true;
}

std::string probeAddressKey(int index) { return "ProbeAddress" + std::to_string(index + 1); }

std::vector<std::string> probeAddresses(Settings& settings) {
  std::vector<std::string> out;
  for (int i = 0; i < kProbeAddressCount; ++i) {
    std::optional<std::string> v = settings.value(kProbeSection, probeAddressKey(i));
    // Empty keys close up the list, so positions in it are not key numbers: with only
    // ProbeAddress1 and ProbeAddress3 set, index 1 is ProbeAddress3.
    if (v && !v->empty()) out.push_back(*v);
  }
  return out;
}

int firstAnsweringAddress(const std::vector<std::string>& addresses, const PingFunction& ping) {
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (!parseDottedAddress(addresses[i], nullptr)) continue;
    if (ping(addresses[i]) > 0) return static_cast<int>(i);
  }
  return -1;
}

bool connectivityFound(const std::vector<std::string>& addresses, const PingFunction& ping,
                       const ConnectedFunction& systemConnected) {
  // Only a list with no entries at all asks the system; one holding nothing but unparseable texts
  // gives false.
  if (addresses.empty()) return systemConnected();
  return firstAnsweringAddress(addresses, ping) >= 0;
}

bool probeInternet(const std::vector<std::string>& addresses, const PingFunction& ping,
                   const ConnectedFunction& systemConnected) {
  bool online = connectivityFound(addresses, ping, systemConnected);
  internetAvailable = online;
  return online;
}

}  // namespace sx
