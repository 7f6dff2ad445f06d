// A control's text replaced for a while (a status line during a long step) and put back as it
// was. Each change is repainted at once: the step may run on the window's own thread.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace sx {

class TemporaryText {
 public:
  explicit TemporaryText(HWND control);
  ~TemporaryText() { restore(); }
  TemporaryText(const TemporaryText&) = delete;
  TemporaryText& operator=(const TemporaryText&) = delete;

  void show(std::string_view text);
  void restore();

 private:
  HWND control_;
  std::wstring saved_;
  bool changed_ = false;
};

}  // namespace sx
