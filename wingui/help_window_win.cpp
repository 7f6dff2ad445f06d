/*
 * Feeds text from memory into rich edit controls and runs two modeless help windows that use it.
 * Opening a window passes a heap HelpState through the creation parameter into DWLP_USER, where
 * the dialog procedure finds it until it deletes it at WM_NCDESTROY. The handle in the window's
 * HelpKind is set once the dialog has its slot and cleared on destruction, so a later request
 * finds the window already open.
 */
#include "wingui/help_window_win.h"

#include <richedit.h>

#include <memory>
#include <string>

#include "core/memory.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/html_rtf.h"
#include "wingui/res/toolkit_ids.h"
#include "wingui/rtf_filter.h"
#include "wingui/toolkit_settings.h"

namespace sx {

namespace {

// Read cursor over bytes it does not own; they must stay valid until the streaming message
// returns.
struct StreamSource {
  const char* data;
  size_t size;
  size_t position = 0;
};

// Gives out at most wanted bytes a call. With 10000 bytes and requests of 4096 it gives 4096,
// 4096, 1808 and then 0, which ends the stream. A non-zero return would abort it and show up in
// dwError.
DWORD CALLBACK readSource(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const size_t rest = source->size - source->position;
  const size_t count = rest < static_cast<size_t>(wanted) ? rest : static_cast<size_t>(wanted);
  copyBytes(buffer, static_cast<size_t>(wanted), source->data + source->position, count);
  source->position += count;
  *given = static_cast<LONG>(count);
  return 0;
}

bool streamIn(HWND edit, const void* data, size_t size, WPARAM format) {
  if (!edit) return false;
  StreamSource source{static_cast<const char*>(data), size};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = readSource;
  // The message returns only after the last callback, so source and stream can live on the stack.
  SendMessageW(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
  return stream.dwError == 0;
}

// The help windows: which template and text, and the one open window of each kind.
struct HelpKind {
  int dialog;
  int text;
  HWND open;
};
HelpKind gHelp{IDD_HELP, IDT_HELP_TEXT, nullptr};
HelpKind gStartHelp{IDD_START_HELP, IDT_RELEASE_NOTES, nullptr};

// One per window, owned by it. The slots stay empty until the window has been given its slot.
struct HelpState {
  HelpKind* kind;
  ModelessSlots slots;
};

constexpr int kHelpMinimumWidth = 150, kHelpMinimumHeight = 100;  // dialog units

// clientSizeChange stores the new size as it reports the difference, so it must run once per
// WM_SIZE. The anchor is one pixel inside the text control's top-left corner, in screen
// coordinates.
void layoutHelp(HWND dialog, WPARAM wParam, LPARAM lParam) {
  int dx = 0, dy = 0;
  if (!clientSizeChange(dialog, wParam, lParam, &dx, &dy)) return;
  HWND edit = GetDlgItem(dialog, IDC_HELP_TEXT);
  if (!edit) return;
  RECT r{};
  GetWindowRect(edit, &r);
  applyResize(dialog, r.left + 1, r.top + 1, dx, dy);
  InvalidateRect(dialog, nullptr, TRUE);
}

// Serves both templates. Messages sent before WM_INITDIALOG find a null state, so code outside
// that case must test it.
INT_PTR CALLBACK helpProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dialogHook(dialog, message, wParam, true);
  auto* state = reinterpret_cast<HelpState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<HelpState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SendDlgItemMessageW(dialog, IDC_HELP_TEXT, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_WINDOW));
      showHelpText(dialog, IDC_HELP_TEXT, state->kind->text);
      if (GetDlgItem(dialog, IDC_SHOW_START_HELP))
        CheckDlgButton(dialog, IDC_SHOW_START_HELP,
                       toolkitSettings().readInt("Config", "ViewStartLogHelp", 1) ? BST_CHECKED : BST_UNCHECKED);
      // The focus on the close button: given to the text, the dialog would select all of it.
      SetFocus(GetDlgItem(dialog, IDCANCEL));
      // FALSE keeps the dialog manager from moving the focus again.
      return FALSE;
    }
    case WM_GETMINMAXINFO:
      setMinimumSize(reinterpret_cast<MINMAXINFO*>(lParam), kHelpMinimumWidth, kHelpMinimumHeight);
      return TRUE;
    case WM_SIZE:
      layoutHelp(dialog, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SHOW_START_HELP && HIWORD(wParam) == BN_CLICKED && GetDlgItem(dialog, IDC_SHOW_START_HELP)) {
        toolkitSettings().writeInts("Config", "ViewStartLogHelp",
                                    IsDlgButtonChecked(dialog, IDC_SHOW_START_HELP) == BST_CHECKED ? 1 : 0);
        return TRUE;
      }
      // A modeless dialog has to end with DestroyWindow; EndDialog is for modal ones.
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
        DestroyWindow(dialog);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_NCDESTROY:
      if (state) {
        // A window refused a slot was never recorded here, hence the comparison.
        if (state->kind->open == dialog) state->kind->open = nullptr;
        if (state->slots.remove) state->slots.remove(dialog);
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        delete state;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

HWND openHelp(HelpKind& kind, HWND owner, const ModelessSlots& slots) {
  // SW_SHOWNORMAL also restores a minimised window.
  if (kind.open && IsWindow(kind.open)) {
    ShowWindow(kind.open, SW_SHOWNORMAL);
    SetForegroundWindow(kind.open);
    return kind.open;
  }
  auto state = std::make_unique<HelpState>(HelpState{&kind, ModelessSlots{}});
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kind.dialog), owner, helpProc,
                                   reinterpret_cast<LPARAM>(state.get()));
  if (!dialog) return nullptr;
  state.release();  // the window owns it now and frees it at WM_NCDESTROY
  // Destroying the refused window runs WM_NCDESTROY, which deletes the state; its slots are still
  // empty, so remove is not called for a window that was never added.
  if (slots.add && !slots.add(dialog)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  // The local pointer was released above, so the state is read back from the window.
  reinterpret_cast<HelpState*>(GetWindowLongPtrW(dialog, DWLP_USER))->slots = slots;
  kind.open = dialog;
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

}  // namespace

// The locked resource is part of the loaded module, so it is streamed without a copy and needs no
// freeing.
bool showHelpText(HWND dialog, int control, int resource) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), L"MYTEXT");
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  return streamIn(GetDlgItem(dialog, control), data, SizeofResource(module, found), SF_RTF);
}

bool loadRichText(HWND dialog, int control, std::string_view text, RichTextKind kind) {
  HWND edit = GetDlgItem(dialog, control);
  if (kind == RichTextKind::Plain) {
    const std::wstring wide = toWide(text);
    // The stream counts bytes, not characters: five UTF-16 units are ten bytes.
    return streamIn(edit, wide.data(), wide.size() * sizeof(wchar_t), SF_TEXT | SF_UNICODE);
  }
  // Our texts are CP949 whatever the system's code page.
  const std::string rtf = markedAsCp949(kind == RichTextKind::Rtf ? withoutEmbeddedObjects(text) : htmlToRtf(text));
  return streamIn(edit, rtf.data(), rtf.size(), SF_RTF);
}

HWND openHelpWindow(HWND owner, const ModelessSlots& slots) { return openHelp(gHelp, owner, slots); }
HWND openStartHelpWindow(HWND owner, const ModelessSlots& slots) { return openHelp(gStartHelp, owner, slots); }

}  // namespace sx
