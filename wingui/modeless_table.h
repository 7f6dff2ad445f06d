// The open modeless dialogs (help windows, download status, login, notices ...): ten slots, so
// the message loop can route each one's keyboard messages.
#pragma once
#include <array>
#include <cstddef>
#include <functional>

namespace sx {

class ModelessTable {
 public:
  using Handle = void*;  // an HWND in the program
  static constexpr size_t kSlots = 10;

  bool full() const;
  bool contains(Handle window) const;
  // Puts a window into the first empty slot; false when all are taken (or window is null).
  bool add(Handle window);
  // Frees the window's slot; false when it had none.
  bool remove(Handle window);
  // Opens a dialog only when a slot is free: create is not called on a full table.
  // Returns the window, or null when full or create failed.
  Handle open(const std::function<Handle()>& create);
  // The same for a window that takes over a notice text from the counted allocator: when the
  // window cannot be opened the text is freed here (otherwise the window owns it).
  Handle openWithText(char* text, const std::function<Handle(char*)>& create);

  void forEach(const std::function<void(Handle)>& visit) const;
  // Empties the table, handing each window to destroy (at exit).
  void clear(const std::function<void(Handle)>& destroy = {});

 private:
  std::array<Handle, kSlots> slots_{};
};

ModelessTable& modelessTable();

}  // namespace sx
