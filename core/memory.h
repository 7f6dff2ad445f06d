// Counted heap blocks: every block the program allocates goes through here, so that a non-zero
// count at exit shows a leak.
#pragma once
#include <cstddef>
#include <memory>

namespace sx {

// A fixed, zero-filled heap block of size bytes (size 0 gives a valid one-byte block), or null
// without memory. Each block returned is counted until freeCounted releases it.
void* allocCounted(size_t size);

// Releases a block from allocCounted and uncounts it. Null is ignored. Returns null, so that
// callers can write `p = freeCounted(p)`.
void* freeCounted(void* block);

// Copies count bytes from in to out, which has room for capacity bytes. Copies nothing and
// returns false when they do not fit: the one raw byte copy outside core/ goes through here.
bool copyBytes(void* out, size_t capacity, const void* in, size_t count);

// Blocks allocated and not yet released, by every thread.
long outstandingBlocks();

struct CountedDeleter {
  void operator()(void* block) const { freeCounted(block); }
};

// Owner of one counted block, for callers that want it released on every path.
template <class T = char>
using CountedBlock = std::unique_ptr<T, CountedDeleter>;

template <class T = char>
CountedBlock<T> makeCountedBlock(size_t size) {
  return CountedBlock<T>(static_cast<T*>(allocCounted(size)));
}

}  // namespace sx
