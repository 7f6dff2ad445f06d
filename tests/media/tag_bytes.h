// Hand-made tag bytes for the media tests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sxtest {


inline std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Seven bits go in each byte, so the top bit stays clear and no size byte can look like a sync.
// 990 = 7 * 128 + 94 becomes 00 00 07 5E. Bits from 28 up are lost.
inline std::string synchsafe(uint32_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F), static_cast<char>((v >> 7) & 0x7F),
          static_cast<char>(v & 0x7F)};
}

// A version 2.x tag header for a body of the given length.
inline std::string id3Header(int major, size_t bodyLength, int revision = 0, int flags = 0) {
  return std::string("ID3") + static_cast<char>(major) + static_cast<char>(revision) + static_cast<char>(flags) +
         synchsafe(static_cast<uint32_t>(bodyLength));
}

// The size is a plain 32-bit number, not a synchsafe one, and two zero flag bytes follow it. The
// id must be four characters.
inline std::string frame23(std::string_view id, std::string_view data) {
  return std::string(id) + be32(static_cast<uint32_t>(data.size())) + std::string(2, '\0') + std::string(data);
}

// Here the id has three characters, the size three bytes, and there are no flags.
inline std::string frame22(std::string_view id, std::string_view data) {
  uint32_t n = static_cast<uint32_t>(data.size());
  return std::string(id) + static_cast<char>(n >> 16) + static_cast<char>(n >> 8) + static_cast<char>(n) +
         std::string(data);
}

inline std::string tag(int major, std::string_view body) { return id3Header(major, body.size()) + std::string(body); }

// UTF-16 little-endian (or big-endian) units of code points below 0x10000.
inline std::string utf16(std::u16string_view text, bool bigEndian = false) {
  // No byte order mark is written; a test that needs one must add it.
  std::string out;
  for (char16_t c : text) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

}  // namespace sxtest
