#include "serving/password_hash.h"

#include <random>

#include "core/codings.h"
#include "serving/sha256.h"

namespace sx {

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kStoredBytes = 4 + kSaltBytes + 32;
constexpr uint32_t kMostIterations = 1u << 22;  // a stored count no login should have to run

std::string randomSalt() {
  std::random_device source;
  std::string salt(kSaltBytes, '\0');
  for (size_t i = 0; i < kSaltBytes; i += 4) {
    uint32_t word = source();
    for (size_t j = 0; j < 4; ++j) salt[i + j] = static_cast<char>(word >> (8 * j));
  }
  return salt;
}

bool readStored(std::string_view stored, std::string& bytes, uint32_t& iterations) {
  bytes = base64Decode(stored);
  if (bytes.size() != kStoredBytes || base64Encode(bytes) != stored) return false;
  iterations = 0;
  for (int i = 3; i >= 0; --i) iterations = iterations << 8 | static_cast<unsigned char>(bytes[i]);
  return iterations >= 1 && iterations <= kMostIterations;
}

}  // namespace

std::string hashPassword(std::string_view password, std::string_view salt, uint32_t iterations) {
  Sha256Digest digest = pbkdf2Sha256(password, salt, iterations);
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(iterations >> (8 * i));
  bytes += salt;
  bytes.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return base64Encode(bytes);
}

std::string hashPassword(std::string_view password) {
  return hashPassword(password, randomSalt(), kPasswordIterations);
}

bool isPasswordHash(std::string_view stored) {
  std::string bytes;
  uint32_t iterations = 0;
  return readStored(stored, bytes, iterations);
}

bool passwordMatches(std::string_view stored, std::string_view password) {
  std::string bytes;
  uint32_t iterations = 0;
  if (!readStored(stored, bytes, iterations)) return false;
  std::string again = base64Decode(hashPassword(password, std::string_view(bytes).substr(4, kSaltBytes), iterations));
  unsigned char difference = 0;
  for (size_t i = 0; i < kStoredBytes; ++i) difference |= static_cast<unsigned char>(bytes[i] ^ again[i]);
  return difference == 0;
}

}  // namespace sx
