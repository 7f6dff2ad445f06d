/*
 * Saves a control's text on construction and writes it back on restore or destruction; with a null
 * control nothing happens.
 */
#include "wingui/temporary_text_win.h"

#include "core/wintext_win.h"

namespace sx {

TemporaryText::TemporaryText(HWND control) : control_(control) {
  if (!control_) return;
  const int length = GetWindowTextLengthW(control_);
  saved_.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  saved_.resize(static_cast<size_t>(GetWindowTextW(control_, saved_.data(), length + 1)));
}

// saved_ is not touched here, so after several calls restore still brings back the text from
// construction.
void TemporaryText::show(std::string_view text) {
  if (!control_) return;
  SetWindowTextW(control_, toWide(text).c_str());
  UpdateWindow(control_);
  changed_ = true;
}

void TemporaryText::restore() {
  if (!control_ || !changed_) return;
  SetWindowTextW(control_, saved_.c_str());
  UpdateWindow(control_);
  changed_ = false;
}

}  // namespace sx
