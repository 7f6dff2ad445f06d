#include "net/transfer_measure.h"

#include <climits>

namespace sx {

namespace {

// a * b / c without overflow for any file length.
int64_t mulDiv(int64_t a, int64_t b, int64_t c, Rounding rounding) {
  __extension__ using Wide = __int128;
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<int64_t>(rounding == Rounding::Nearest ? (product + c / 2) / c : product / c);
}

int capped(int64_t value) { return value > INT_MAX ? INT_MAX : value < 0 ? 0 : static_cast<int>(value); }

}  // namespace

TransferProgress measureTransfer(int64_t done, int64_t total, int64_t runBytes, uint32_t elapsedMs,
                                 MeasureRounding rounding) {
  TransferProgress p;
  p.progress = total > 0 ? capped(mulDiv(done, 10000, total, rounding.progress)) : capped(done);
  if (elapsedMs == 0) return p;
  const int64_t speed = capped(mulDiv(runBytes, 100, elapsedMs, rounding.speed));
  p.speed = static_cast<int>(speed);
  if (total > done && speed > 0) p.timeLeft = capped(mulDiv(total - done, 1, 10 * speed, rounding.timeLeft));
  return p;
}

}  // namespace sx
