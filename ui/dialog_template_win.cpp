/*
 * Makes modal and modeless dialogs from a template id, first looking the id up in a process-wide
 * table of replacement templates behind one mutex. A replacement goes to the Indirect form of the
 * Win32 call; without one the id is loaded as a resource of the running executable.
 */
#include "ui/dialog_template_win.h"

#include <map>
#include <mutex>

namespace sx {

namespace {

std::mutex gLock;
std::map<int, const DLGTEMPLATE*>& replacements() {
  static std::map<int, const DLGTEMPLATE*> table;
  return table;
}

// The lock covers just the lookup, so a dialog procedure may open another dialog or change the
// table without deadlock.
const DLGTEMPLATE* replacementFor(int id) {
  std::lock_guard<std::mutex> guard(gLock);
  auto it = replacements().find(id);
  return it == replacements().end() ? nullptr : it->second;
}

}  // namespace

INT_PTR runDialog(HWND owner, int id, DLGPROC procedure, LPARAM parameter) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (const DLGTEMPLATE* own = replacementFor(id))
    return DialogBoxIndirectParamW(instance, own, owner, procedure, parameter);
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(id), owner, procedure, parameter);
}

HWND openDialog(HWND owner, int id, DLGPROC procedure, LPARAM parameter) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (const DLGTEMPLATE* own = replacementFor(id))
    return CreateDialogIndirectParamW(instance, own, owner, procedure, parameter);
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(id), owner, procedure, parameter);
}

void replaceDialogTemplate(int id, const DLGTEMPLATE* replacement) {
  std::lock_guard<std::mutex> guard(gLock);
  if (replacement) {
    replacements()[id] = replacement;
  } else {
    replacements().erase(id);
  }
}

}  // namespace sx
