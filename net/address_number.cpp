/*
 * Converts a dotted address to a masked 32-bit number and back. Both directions have to use the
 * same constants and the same octet order, or a stored number reveals a different address.
 */
#include "net/address_number.h"

#include <cstdint>

#include "core/format.h"

namespace sx {

namespace {
constexpr uint32_t kMask = 0x5A3C96E1u;
constexpr uint32_t kBase = 0x7F3A1C55u;
}  // namespace

int obscureAddress(std::string_view dotted) {
  std::string text(dotted);
  uint32_t octets[4] = {};
  size_t pos = 0;
  for (uint32_t& octet : octets) {
    // Keeps the low eight bits, so 300 counts as 44.
    octet = static_cast<uint32_t>(parseNumber(text.c_str() + pos)) & 0xFF;
    size_t dot = text.find('.', pos);
    if (dot != std::string::npos) pos = dot + 1;
  }
  uint32_t packed = octets[0] | octets[2] << 8 | octets[1] << 16 | octets[3] << 24;
  return static_cast<int>(kBase - (packed ^ kMask));
}

std::string revealAddress(int number) {
  uint32_t packed = (kBase - static_cast<uint32_t>(number)) ^ kMask;
  char out[20];
  formatText(out, "%d.%d.%d.%d", static_cast<int>(packed & 0xFF), static_cast<int>(packed >> 16 & 0xFF),
             static_cast<int>(packed >> 8 & 0xFF), static_cast<int>(packed >> 24));
  return out;
}

}  // namespace sx
