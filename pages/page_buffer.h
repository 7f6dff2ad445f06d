// A page as it is written: a text that grows as it needs, up to its limit. The write that
// reaches the limit is cut at a character boundary and the page ends there: nothing written
// after a cut is kept, so a cut page is always a prefix of the whole one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sx {

class PageBuffer {
 public:
  // limit: the most bytes the page may hold.
  explicit PageBuffer(size_t limit) : limit_(limit) {}

  void write(std::string_view text);

  // True once the limit is reached or a write was cut.
  bool full() const { return closed_ || text_.size() >= limit_; }
  // The bytes still allowed (0 once full).
  size_t room() const { return full() ? 0 : limit_ - text_.size(); }
  size_t limit() const { return limit_; }

  const std::string& text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  size_t limit_;
  bool closed_ = false;
};

}  // namespace sx
