#include "net/transfer_measure.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using sx::Rounding;

TEST(TransferMeasure, ProgressSpeedAndTimeLeftUnderEachRounding) {
  constexpr sx::MeasureRounding kNearest{};
  constexpr sx::MeasureRounding kDown{Rounding::Down, Rounding::Down, Rounding::Down};
  constexpr sx::MeasureRounding kSpeedNearest{Rounding::Down, Rounding::Nearest, Rounding::Down};
  const struct {
    const char* what;
    int64_t done, total, runBytes;
    uint32_t elapsed;
    sx::MeasureRounding rounding;
    int progress, speed, timeLeft;
  } cases[] = {
      {"nearest", 2000000, 3000000, 1001, 3, kNearest, 6667, 33367, 3},
      {"down", 2000000, 3000000, 1001, 3, kDown, 6666, 33366, 2},
      {"speed nearest, the rest down", 2000000, 3000000, 1001, 3, kSpeedNearest, 6666, 33367, 2},
      {"no time yet", 10, 20, 10, 0, kNearest, 5000, 0, 0},
      {"done: no time left", 20, 20, 20, 10, kDown, 10000, 200, 0},
      {"without a total: bytes done", 1234567, 0, 1000, 1000, kNearest, 1234567, 100, 0},
      {"without a total, past the int range", 5000000000, 0, 0, 1000, kNearest, INT_MAX, 0, 0},
      {"a terabyte file", int64_t{1} << 40, int64_t{1} << 41, int64_t{1} << 40, 1000, kDown, 5000, INT_MAX, 51},
      {"resumed: the run's bytes give the speed", 900, 1000, 100, 1000, kNearest, 9000, 10, 1},
      {"nothing moved: no speed, no time left", 0, 1000, 0, 5000, kNearest, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const sx::TransferProgress p = sx::measureTransfer(c.done, c.total, c.runBytes, c.elapsed, c.rounding);
    EXPECT_EQ(p.progress, c.progress) << c.what;
    EXPECT_EQ(p.speed, c.speed) << c.what;
    EXPECT_EQ(p.timeLeft, c.timeLeft) << c.what;
  }
}

}  // namespace
