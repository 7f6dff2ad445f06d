// The rich-text preparation for text from peers: the embedded-object filter is never longer than
// its input and its output passes through it unchanged (no removed word survives); marking the
// code page is idempotent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wingui/rtf_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string once = sx::withoutEmbeddedObjects(input);
  if (once.size() > input.size()) std::abort();
  if (sx::withoutEmbeddedObjects(once) != once) std::abort();
  // Text without a control word is never changed.
  if (input.find('\\') == std::string_view::npos && once != input) std::abort();
  // Marking only adds: the text is all there, and marking twice adds nothing more.
  std::string marked = sx::markedAsCp949(once);
  if (marked.size() < once.size()) std::abort();
  if (sx::markedAsCp949(marked) != marked) std::abort();
  return 0;
}
