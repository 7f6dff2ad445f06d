#include "serving/password_hash.h"

#include <algorithm>
#include <array>
#include <mutex>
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

// Logins that matched lately. Browsers and players send their credentials with every request,
// and the slow hash would cost each of them milliseconds. Only matches are kept, so a wrong
// password always pays the full hash; entries are keyed with a secret of this process and
// include the stored hash, so a changed password is never matched by an old entry.
class MatchedLogins {
 public:
  Sha256Digest keyOf(std::string_view stored, std::string_view password) const {
    Sha256 h;
    h.add(secret_.data(), secret_.size());
    h.add(stored.data(), stored.size());
    h.add("", 1);  // the stored hash is Base64: no zero byte in it
    h.add(password.data(), password.size());
    return h.finish();
  }
  bool contains(const Sha256Digest& key) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::find(keys_.begin(), keys_.begin() + count_, key) != keys_.begin() + count_;
  }
  void add(const Sha256Digest& key) {
    std::lock_guard<std::mutex> hold(lock_);
    keys_[next_] = key;
    next_ = (next_ + 1) % keys_.size();
    count_ = std::max(count_, next_ == 0 ? keys_.size() : next_);
  }

 private:
  const std::string secret_ = randomSalt();
  std::mutex lock_;
  std::array<Sha256Digest, 64> keys_{};
  size_t next_ = 0, count_ = 0;
};

MatchedLogins& matchedLogins() {
  static MatchedLogins logins;
  return logins;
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
  const Sha256Digest key = matchedLogins().keyOf(stored, password);
  if (matchedLogins().contains(key)) return true;
  std::string again = base64Decode(hashPassword(password, std::string_view(bytes).substr(4, kSaltBytes), iterations));
  unsigned char difference = 0;
  for (size_t i = 0; i < kStoredBytes; ++i) difference |= static_cast<unsigned char>(bytes[i] ^ again[i]);
  if (difference != 0) return false;
  matchedLogins().add(key);
  return true;
}

}  // namespace sx
