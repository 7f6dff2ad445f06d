/*
 * Formats IPv4 addresses and converts dotted text to and from the obscured number, with mask and
 * constant taken from the settings or the defaults. A number can be undone only with the pair it
 * was made with.
 */
#include "net/address_text.h"

#include "core/format.h"
#include "net/net_settings.h"

namespace sx {

std::string formatAddress(uint32_t address) {
  // Reads the bytes as they lie in memory, so no byte swap is needed on any host.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address);
  return formatString(16, "%d.%d.%d.%d", int{bytes[0]}, int{bytes[1]}, int{bytes[2]}, int{bytes[3]});
}

AddressObscuring loadAddressObscuring(Settings& settings) {
  NetSettings loaded = loadNetSettings(settings);
  return AddressObscuring{static_cast<uint32_t>(loaded.addressMask), static_cast<uint32_t>(loaded.addressBase)};
}

int32_t obscureAddress(std::string_view dotted, const AddressObscuring& key) {
  uint32_t octets[4] = {};
  size_t at = 0;
  for (uint32_t& octet : octets) {
    size_t digit = at;
    uint32_t value = 0;
    while (digit < dotted.size() && dotted[digit] >= '0' && dotted[digit] <= '9') {
      value = value * 10 + static_cast<uint32_t>(dotted[digit] - '0');
      // Limiting after each digit also keeps long digit runs from overflowing: 999 ends as 255.
      if (value > 255) value = 255;
      ++digit;
    }
    octet = value;
    // Without a dot, at stays put: "10" is read as 10.10.10.10.
    if (digit < dotted.size() && dotted[digit] == '.') at = digit + 1;
  }
  uint32_t packed = octets[0] | (octets[2] << 8) | (octets[1] << 16) | (octets[3] << 24);
  return static_cast<int32_t>(key.constant - (packed ^ key.mask));
}

std::string revealAddress(int32_t number, const AddressObscuring& key) {
  uint32_t packed = (key.constant - static_cast<uint32_t>(number)) ^ key.mask;
  return formatString(16, "%d.%d.%d.%d", packed & 255, (packed >> 16) & 255, (packed >> 8) & 255, packed >> 24);
}

}  // namespace sx
