// IPv4 addresses as text, and the obscured address number kept in files and web forms.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

class Settings;

// "%d.%d.%d.%d" from the four bytes of a network-order address in memory order.
std::string formatAddress(uint32_t address);

// The obscured number hides an address from a casual reader only: anyone with the program can
// undo it. It is obfuscation, not protection. Mask and constant are settings (section Config).
struct AddressObscuring {
  uint32_t mask = 0x5A3C96E1u;
  uint32_t constant = 0x6D2B79F5u;
};
// From the settings AddressMask and AddressBase (net_settings.h).
AddressObscuring loadAddressObscuring(Settings& settings);

// Four decimal octets (each limited to 0..255; where a dot is missing the next octet is read
// again from the same place), packed first, third, second, fourth from the low byte, masked and
// subtracted from the constant, all in 32-bit unsigned arithmetic.
int32_t obscureAddress(std::string_view dotted, const AddressObscuring& key = AddressObscuring{});
// The exact inverse: the dotted text of the address behind number.
std::string revealAddress(int32_t number, const AddressObscuring& key = AddressObscuring{});

}  // namespace sx
