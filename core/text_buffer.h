// A growable NUL-terminated text that starts in a buffer of the caller's and moves to counted
// heap blocks once it outgrows it. Pages of the HTTP server are built in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sx {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(char* initial, int32_t capacity) { init(initial, capacity); }
  ~TextBuffer() { clear(); }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Starts over on the caller's buffer (not copied, not released; it must outlive this object).
  // Its current contents up to the first NUL are the text. A previous heap block is released.
  void init(char* initial, int32_t capacity);

  // The current text: the heap block if the buffer has grown, else the initial buffer; null when
  // there is no storage at all.
  char* text() { return heap_ ? heap_ : initial_; }
  const char* text() const { return heap_ ? heap_ : initial_; }
  std::string_view view() const;
  size_t length() const { return view().size(); }
  int32_t capacity() const { return capacity_; }

  // Makes room for n bytes (the caller's NUL included) behind the text and returns the text's
  // end, where the caller writes. When fewer than n bytes are free, the text moves to a new block
  // of its length plus 64 KiB (or plus n when n is larger). Null, with the old text kept, when
  // the block cannot be had, when n is negative, or when the size would pass 2 GiB.
  char* reserve(int32_t n);

  // Releases the heap block (never the initial buffer) and forgets both.
  void clear();

 private:
  int32_t capacity_ = 0;
  char* initial_ = nullptr;
  char* heap_ = nullptr;
};

}  // namespace sx
