/*
 * Asks for one line of text in a modal dialog, and checks edit fields of other dialogs in place.
 * inputText keeps an InputState on its stack and passes its address to inputProc, which stores it
 * in DWLP_USER and finds it there on later messages. OK leads to accept, which writes the caller's
 * buffer only after the rules, the caller's check and the size test have passed. checkField has no
 * such state, but shares fieldText for reading and refuse for reporting.
 */
#include "wingui/input_text_win.h"

#include <string>

#include "core/cp949.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/message_box_win.h"
#include "wingui/res/toolkit_ids.h"

namespace sx {

namespace {

constexpr int kMinimumWidth = 110, kMinimumHeight = 52;  // dialog units
constexpr const char* kTooLong = "입력한 문자열이 너무 깁니다";

// The pointers are borrowed. They stay valid because DialogBoxParamW does not return before the
// dialog has ended.
struct InputState {
  HWND owner;
  const char* prompt;
  char* buffer;
  size_t size;
  unsigned rules;
  const InputCheck* check;
  int height;  // the window's height: only the width changes
};

std::string fieldText(HWND field) {
  const int length = GetWindowTextLengthW(field);
  // The extra element takes the terminator that GetWindowTextW writes; the resize to the returned
  // count drops it again.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(field, text.data(), length + 1)));
  return fromWide(text);
}

void refuse(HWND dialog, HWND field, const char* message) {
  messageBox(dialog, message, MB_OK);
  SetFocus(field);
  // 0 to -1 selects the whole text, so typing replaces the refused entry.
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void accept(HWND dialog, InputState* state) {
  HWND field = GetDlgItem(dialog, IDC_INPUT_FIELD);
  std::string text = fieldText(field);
  if (const char* problem = inputTextProblem(text, state->rules)) {
    refuse(dialog, field, problem);
    return;
  }
  // The overload without a check passes an empty function, and calling that would throw.
  if (state->check && *state->check) {
    if (const char* problem = (*state->check)(text)) {
      refuse(dialog, field, problem);
      return;
    }
  }
  // Measured after the check, which may have lengthened the text. The field's own limit counts
  // wide characters while size counts bytes, so a text within that limit can still be too long
  // here. With size 10, 9 bytes pass and 10 are refused.
  if (text.size() + 1 > state->size) {
    refuse(dialog, field, kTooLong);
    return;
  }
  copyText(state->buffer, state->size, text);
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK inputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it; WM_GETMINMAXINFO can arrive earlier, which is why that
  // case tests state.
  auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<InputState*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    RECT r{};
    GetWindowRect(dialog, &r);
    // Taken before dialogHook sees this message, so nothing the hook does to the window can affect
    // the height kept.
    state->height = r.bottom - r.top;
  }
  dialogHook(dialog, message, wParam, true);
  switch (message) {
    case WM_INITDIALOG: {
      if (state->owner) {
        wchar_t title[256] = {};
        GetWindowTextW(state->owner, title, 256);
        SetWindowTextW(dialog, toWide(messageCaption(fromWide(title))).c_str());
      }
      SetDlgItemTextW(dialog, IDC_DIALOG_TEXT, toWide(state->prompt ? state->prompt : "").c_str());
      HWND field = GetDlgItem(dialog, IDC_INPUT_FIELD);
      // A limit of 0 would mean the control's default maximum, so the smallest limit sent is 1.
      SendMessageW(field, EM_LIMITTEXT, state->size > 1 ? state->size - 1 : 1, 0);
      SetWindowTextW(field, toWide(state->buffer ? std::string_view(state->buffer) : std::string_view()).c_str());
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      // FALSE keeps the dialog manager from moving the focus away from the field.
      return FALSE;
    }
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      setMinimumSize(limits, kMinimumWidth, kMinimumHeight);
      // Equal smallest and largest heights leave only the width to drag.
      if (state && state->height > 0) {
        limits->ptMinTrackSize.y = state->height;
        limits->ptMaxTrackSize.y = state->height;
      }
      return TRUE;
    }
    case WM_SIZE: {
      int dx = 0, dy = 0;
      HWND field = GetDlgItem(dialog, IDC_INPUT_FIELD);
      if (field && clientSizeChange(dialog, wParam, lParam, &dx, &dy)) {
        RECT f{};
        GetWindowRect(field, &f);
        // Around the field's middle: it widens, what stands right of it moves; nothing moves down.
        applyResize(dialog, (f.left + f.right) / 2, f.bottom + 0x4000, dx, 0);
        InvalidateRect(dialog, nullptr, TRUE);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        accept(dialog, state);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

int inputText(HWND owner, const char* prompt, char* buffer, size_t size, unsigned rules) {
  return inputText(owner, prompt, buffer, size, rules, InputCheck());
}

int inputText(HWND owner, const char* prompt, char* buffer, size_t size, unsigned rules, const InputCheck& check) {
  // Without room for even a terminator no dialog appears, and the caller sees a cancel.
  if (!buffer || size == 0) return IDCANCEL;
  InputState state{owner, prompt, buffer, size, rules, &check, 0};
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUT_TEXT), owner,
                                         inputProc, reinterpret_cast<LPARAM>(&state));
  // DialogBoxParamW gives 0 or -1 when it fails; both become IDCANCEL, so callers handle two
  // results only.
  return result == IDOK ? IDOK : IDCANCEL;
}

bool checkField(HWND dialog, int control, unsigned rules, const char* message) {
  HWND field = GetDlgItem(dialog, control);
  // A missing control counts as a failure, but shows no message.
  if (!field) return false;
  const std::string before = fieldText(field);
  std::string text = before;
  const char* problem = checkFieldProblem(text, rules, message);
  // Written back before the problem is reported, so a refused field also shows its changed text.
  // An unchanged text is not set again, which would send needless change notifications.
  if (text != before) SetWindowTextW(field, toWide(text).c_str());
  if (problem) {
    refuse(dialog, field, problem);
    return false;
  }
  return true;
}

}  // namespace sx
