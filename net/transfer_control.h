// What a download run reads besides its item: the stop-all flag and its time bounds.
#pragma once
#include <atomic>
#include <cstdint>

namespace sx {

struct TransferControl {
  const std::atomic<bool>* stopAll = nullptr;  // the stop-all flag (may be null)
  uint32_t firstWaitMs = 10000;  // for the head
  uint32_t silenceMs = 30000;    // between two pieces of the body
  uint32_t waitMs = 100;         // one wait for data, between looks at the flags
};

}  // namespace sx
