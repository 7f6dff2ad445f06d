// Byte counts for the directory pages: bytes up to 999,999, then megabytes and gigabytes with at
// most three significant digits before the grouping takes over.
#include "core/format.h"

namespace sx {

namespace {

// Half up; the remainder is below the divisor, so doubling it cannot overflow.
uint64_t divideRounded(uint64_t value, uint64_t divisor) {
  return value / divisor + (value % divisor * 2 >= divisor ? 1 : 0);
}

}  // namespace

char* formatSize(char* out, size_t size, uint64_t bytes) {
  if (bytes <= 999999) return formatText(out, size, "%,u", bytes);
  uint64_t whole = bytes - bytes % 512;
  uint64_t t = divideRounded(whole, 10000);  // hundredths of a megabyte
  uint64_t m = divideRounded(t, 100);        // megabytes
  // The fixed-point rule drops zero fractions, so whole values read "12 MB", not "12.0 MB".
  if (m < 10) return formatText(out, size, "%.2u MB", t);
  if (m < 100) return formatText(out, size, "%.1u MB", divideRounded(t, 10));
  if (m < 1000) return formatText(out, size, "%u MB", m);
  if (m < 10000) return formatText(out, size, "%.2u GB", divideRounded(m, 10));
  if (m < 100000) return formatText(out, size, "%.1u GB", divideRounded(m, 100));
  return formatText(out, size, "%,u GB", divideRounded(m, 1000));
}

}  // namespace sx
