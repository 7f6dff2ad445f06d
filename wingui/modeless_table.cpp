/*
 * Keeps window handles in a fixed array where null marks a free slot, with one table shared
 * through modelessTable. The two open methods check for room before they call create, so a window
 * is not made when it could not be entered.
 */
#include "wingui/modeless_table.h"

#include "core/memory.h"

namespace sx {

bool ModelessTable::full() const {
  for (Handle h : slots_)
    if (!h) return false;
  return true;
}

bool ModelessTable::contains(Handle window) const {
  if (!window) return false;
  for (Handle h : slots_)
    if (h == window) return true;
  return false;
}

bool ModelessTable::add(Handle window) {
  if (!window) return false;
  for (Handle& h : slots_) {
    if (!h) {
      h = window;
      return true;
    }
  }
  return false;
}

bool ModelessTable::remove(Handle window) {
  if (!window) return false;
  for (Handle& h : slots_) {
    if (h == window) {
      h = nullptr;
      return true;
    }
  }
  return false;
}

ModelessTable::Handle ModelessTable::open(const std::function<Handle()>& create) {
  if (full()) return nullptr;
  Handle window = create();
  // create may already have entered the window itself. Without this check it would take two slots,
  // and remove would free only one.
  if (window && !contains(window)) add(window);
  return window;
}

ModelessTable::Handle ModelessTable::openWithText(char* text, const std::function<Handle(char*)>& create) {
  // A full table and a failed create both end as null, so one branch frees the text for both.
  Handle window = full() ? nullptr : create(text);
  if (!window) {
    freeCounted(text);
    return nullptr;
  }
  if (!contains(window)) add(window);
  return window;
}

void ModelessTable::forEach(const std::function<void(Handle)>& visit) const {
  for (Handle h : slots_)
    if (h) visit(h);
}

void ModelessTable::clear(const std::function<void(Handle)>& destroy) {
  for (Handle& h : slots_) {
    Handle window = h;
    h = nullptr;  // before destroy: its close handler may remove itself again
    if (window && destroy) destroy(window);
  }
}

ModelessTable& modelessTable() {
  static ModelessTable table;
  return table;
}

}  // namespace sx
