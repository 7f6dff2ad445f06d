#include "pages/page_buffer.h"

#include "core/cp949.h"

namespace sx {

void PageBuffer::write(std::string_view text) {
  const size_t left = room();
  if (left == 0 || text.empty()) return;
  if (text.size() <= left) {
    text_.append(text);
    return;
  }
  text_.append(text.substr(0, boundaryLength(text, left)));
  closed_ = true;
}

}  // namespace sx
