// The generated CP949 <-> Unicode table (core/cp949_table.cpp); use core/cp949_unicode.h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace sx {

// count code points from codePoint map onto count codes from ordinal (see cp949Ordinal).
struct Cp949Run {
  uint16_t codePoint;
  uint16_t ordinal;
  uint16_t count;
};

extern const size_t kCp949RunCount;
extern const Cp949Run kCp949Runs[];           // sorted by code point
extern const uint16_t kCp949RunsByOrdinal[];  // run indices sorted by ordinal

}  // namespace sx
