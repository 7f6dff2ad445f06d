// Progress, speed and time left of a transfer, as every status window shows them: progress in
// hundredths of a percent, speed in hundredths of kB per second (units of 10 B/s), time left
// in seconds. The three windows have always rounded differently, and each keeps its figures.
#pragma once
#include <cstdint>

namespace sx {

struct TransferProgress {
  int progress = 0;  // hundredths of a percent, or bytes done (capped) without a total
  int speed = 0;     // hundredths of kB per second
  int timeLeft = 0;  // seconds; 0 when done, unknown or without a speed
};

enum class Rounding { Down, Nearest };
struct MeasureRounding {
  Rounding progress = Rounding::Nearest;
  Rounding speed = Rounding::Nearest;
  Rounding timeLeft = Rounding::Nearest;
};

// done counts bytes from the file's start (a resume offset included), runBytes only those moved
// by this run; total 0 = unknown. Without elapsed time the speed and time left stay 0.
TransferProgress measureTransfer(int64_t done, int64_t total, int64_t runBytes, uint32_t elapsedMs,
                                 MeasureRounding rounding = {});

}  // namespace sx
