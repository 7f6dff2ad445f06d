// Stored passwords: PBKDF2-HMAC-SHA-256 with a random salt per account. The stored text is the
// Base64 of the iteration count (4 bytes, low first), the 16-byte salt and the 32-byte hash.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

constexpr uint32_t kPasswordIterations = 4096;

std::string hashPassword(std::string_view password);
std::string hashPassword(std::string_view password, std::string_view salt, uint32_t iterations);
// True when stored has the form of a hash from hashPassword.
bool isPasswordHash(std::string_view stored);
// Compares in time independent of where the hashes differ.
bool passwordMatches(std::string_view stored, std::string_view password);

}  // namespace sx
