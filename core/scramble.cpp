/*
 * Obscures text in two independent ways: a byte substitution for NUL-terminated CP949 text, and an
 * XOR key stream for blocks of known length. Both work in place, keep the length and are undone by
 * the same call.
 */
#include "core/scramble.h"

#include <array>
#include <cstdint>

#include "core/codings.h"
#include "core/cp949.h"

namespace sx {

namespace {

// Image of each byte from 32 to 127, made of swapped pairs.
constexpr std::array<unsigned char, 96> kSwap = {
    0x20, 0x7B, 0x22, 0x2A, 0x31, 0x68, 0x47, 0x27, 0x33, 0x48, 0x23, 0x6B,
    0x30, 0x53, 0x66, 0x79, 0x2C, 0x24, 0x56, 0x28, 0x6E, 0x65, 0x58, 0x6D,
    0x7D, 0x60, 0x62, 0x46, 0x67, 0x4B, 0x6F, 0x44, 0x5A, 0x64, 0x7A, 0x4F,
    0x3F, 0x57, 0x3B, 0x26, 0x29, 0x73, 0x59, 0x3D, 0x77, 0x50, 0x61, 0x43,
    0x4D, 0x69, 0x7E, 0x2D, 0x6C, 0x5C, 0x32, 0x45, 0x36, 0x4A, 0x40, 0x6A,
    0x55, 0x75, 0x70, 0x63, 0x39, 0x4E, 0x3A, 0x5F, 0x41, 0x35, 0x2E, 0x3C,
    0x25, 0x51, 0x5B, 0x2B, 0x54, 0x37, 0x34, 0x3E, 0x5E, 0x74, 0x78, 0x49,
    0x71, 0x5D, 0x7C, 0x4C, 0x72, 0x2F, 0x42, 0x21, 0x76, 0x38, 0x52, 0x7F,
};

constexpr bool isSelfInverse() {
  for (int b = 32; b < 128; ++b) {
    int image = kSwap[b - 32];
    // The range test comes first, so that the second lookup stays inside the table.
    if (image < 32 || image > 127 || kSwap[image - 32] != b) return false;
  }
  return true;
}
static_assert(isSelfInverse(), "the substitution must undo itself");

// Data scrambled with one set of these values comes back only with the same set.
constexpr uint32_t kKeySeed = 0x5A3C96E1u;
constexpr uint32_t kWordStep = 0x2F6B4D93u;
constexpr uint8_t kByteStep = 0x3Du;

inline unsigned char swapByte(unsigned char c) { return (c >= 32 && c < 128) ? kSwap[c - 32] : c; }

}  // namespace

void unscramble(char* text) {
  for (char* p = text; *p; ++p) {
    unsigned char c = *p;
    if (isLeadByte(c)) {
      // Stepping over a missing trail byte would carry p past the NUL. A trail byte that is there
      // may lie below 128, and swapping it would change the character.
      if (!p[1]) break;
      ++p;  // the trail byte belongs to the character
      continue;
    }
    *p = static_cast<char>(swapByte(c));
  }
}

void unscramble(std::string& text) { unscramble(text.data()); }

void xorScramble(void* buffer, size_t length, std::string_view keyText) {
  unsigned char* p = static_cast<unsigned char*>(buffer);
  uint32_t key = crc32(keyText.data(), keyText.size(), kKeySeed);
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    // Little-endian words, so every build gives the same bytes.
    for (int k = 0; k < 4; ++k) p[i + k] ^= static_cast<unsigned char>(key >> (8 * k));
    key += kWordStep;
  }
  // The last one to three bytes go on from the stepped key: with length 6, bytes 0 to 3 take the
  // first word, byte 4 the low byte of the next key and byte 5 that plus kByteStep.
  uint8_t low = static_cast<uint8_t>(key);
  for (; i < length; ++i) {
    p[i] ^= low;
    low = static_cast<uint8_t>(low + kByteStep);
  }
}

}  // namespace sx
