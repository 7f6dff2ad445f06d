/*
 * Keeps a text in the caller's buffer until reserve() lacks room, then in a heap block, which
 * takes precedence; capacity_ describes whichever is in use. A pointer into the text goes stale
 * when reserve() moves it.
 */
#include "core/text_buffer.h"

#include <cstring>

#include "core/memory.h"

namespace sx {

namespace {
constexpr int32_t kGrowth = 65536;
}  // namespace

void TextBuffer::init(char* initial, int32_t capacity) {
  clear();
  if (!initial || capacity <= 0) return;
  initial_ = initial;
  capacity_ = capacity;
}

std::string_view TextBuffer::view() const {
  const char* current = text();
  if (!current) return {};
  // Bounded: the caller may have filled the buffer to the last byte.
  return std::string_view(current, strnlen(current, static_cast<size_t>(capacity_)));
}

char* TextBuffer::reserve(int32_t n) {
  if (n < 0) return nullptr;
  char* current = text();
  int32_t used = static_cast<int32_t>(length());
  if (current && capacity_ - used >= n) return current + used;

  int32_t growth = n > kGrowth ? n : kGrowth;
  if (used > INT32_MAX - growth) return nullptr;
  // With 1000 bytes used and 200 wanted, the new block has 1000 + 65536 = 66536 bytes.
  int32_t newCapacity = used + growth;
  char* block = static_cast<char*>(allocCounted(static_cast<size_t>(newCapacity)));
  if (!block) return nullptr;
  if (used > 0) std::memcpy(block, current, static_cast<size_t>(used));
  block[used] = 0;
  // The old block is freed after the copy, since current may point into it.
  freeCounted(heap_);
  heap_ = block;
  capacity_ = newCapacity;
  return block + used;
}

void TextBuffer::clear() {
  heap_ = static_cast<char*>(freeCounted(heap_));
  initial_ = nullptr;
  capacity_ = 0;
}

}  // namespace sx
