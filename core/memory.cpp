#include "core/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace sx {

namespace {
// Atomic so that the leak report is exact even with many threads allocating.
std::atomic<long> blockCount{0};
}  // namespace

void* allocCounted(size_t size) {
  void* block = std::calloc(size == 0 ? 1 : size, 1);
  if (block) blockCount.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* freeCounted(void* block) {
  if (!block) return nullptr;
  // free cannot fail, so the release always succeeds and is always uncounted.
  std::free(block);
  blockCount.fetch_sub(1, std::memory_order_relaxed);
  return nullptr;
}

bool copyBytes(void* out, size_t capacity, const void* in, size_t count) {
  if (count > capacity) return false;
  if (count > 0) std::memcpy(out, in, count);
  return true;
}

long outstandingBlocks() { return blockCount.load(std::memory_order_relaxed); }

}  // namespace sx
