// A connection's transfer counters: written by its thread's transfer loops, read as they are by
// the status window.
#pragma once
#include <atomic>
#include <cstdint>

namespace sx {

struct FtpMeter {
  std::atomic<uint32_t> bytes{0};     // of this transfer
  std::atomic<uint32_t> speed{0};     // hundredths of kB per second, rounded
  std::atomic<uint32_t> progress{0};  // hundredths of a percent of the file
  std::atomic<uint32_t> timeLeft{0};  // seconds
};

}  // namespace sx
