// SHA-256 (FIPS 180-4), HMAC-SHA-256 (RFC 2104) and PBKDF2-HMAC-SHA-256 (RFC 8018), for the
// stored password hashes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sx {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void add(const void* data, size_t length);
  Sha256Digest finish();

 private:
  void block(const uint8_t* p);
  uint32_t state_[8];
  uint8_t buffer_[64];
  size_t used_ = 0;
  uint64_t total_ = 0;
};

Sha256Digest sha256(std::string_view data);
Sha256Digest hmacSha256(std::string_view key, std::string_view message);
// One 32-byte block of PBKDF2 (the only length the hashes need).
Sha256Digest pbkdf2Sha256(std::string_view password, std::string_view salt, uint32_t iterations);

}  // namespace sx
