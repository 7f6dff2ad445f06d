// Dialog templates built in memory for the toolkit's Windows tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/wintext_win.h"

namespace sxtest {

class DialogBuilder {
 public:
  // Units are dialog units; the title is CP949.
  DialogBuilder(DWORD style, int width, int height, const std::string& title) {
    style |= DS_SETFONT;
    put<DWORD>(style);
    put<DWORD>(0);   // extended style
    countAt_ = words_.size();
    put<WORD>(0);    // item count, filled in by add
    put<short>(0);
    put<short>(0);
    put<short>(static_cast<short>(width));
    put<short>(static_cast<short>(height));
    put<WORD>(0);    // no menu
    put<WORD>(0);    // the dialog class
    text(sx::toWide(title));
    put<WORD>(9);
    text(L"MS Shell Dlg");
  }

  // Predefined classes: 0x80 button, 0x81 edit, 0x82 static.
  DialogBuilder& add(WORD atom, int id, DWORD style, int x, int y, int cx, int cy, const std::string& title = "") {
    return item(std::wstring(), atom, id, style, x, y, cx, cy, title);
  }
  DialogBuilder& add(const std::wstring& className, int id, DWORD style, int x, int y, int cx, int cy,
                     const std::string& title = "") {
    return item(className, 0, id, style, x, y, cx, cy, title);
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  DialogBuilder& item(const std::wstring& className, WORD atom, int id, DWORD style, int x, int y, int cx, int cy,
                      const std::string& title) {
    if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD
    put<DWORD>(style | WS_CHILD);
    put<DWORD>(0);
    put<short>(static_cast<short>(x));
    put<short>(static_cast<short>(y));
    put<short>(static_cast<short>(cx));
    put<short>(static_cast<short>(cy));
    put<WORD>(static_cast<WORD>(id));
    if (className.empty()) {
      put<WORD>(0xFFFF);
      put<WORD>(atom);
    } else {
      text(className);
    }
    text(sx::toWide(title));
    put<WORD>(0);  // no creation data
    ++words_[countAt_];
    return *this;
  }

  template <typename T> void put(T value) {
    WORD parts[sizeof(T) / 2];
    memcpy(parts, &value, sizeof(T));
    for (WORD w : parts) words_.push_back(w);
  }
  void text(const std::wstring& s) {
    for (wchar_t c : s) words_.push_back(static_cast<WORD>(c));
    words_.push_back(0);
  }

  std::vector<WORD> words_;
  size_t countAt_ = 0;
};

}  // namespace sxtest
