/*
 * Shows a message and returns the identifier of the button chosen, either through the system box
 * or through a dialog template filled in at run time. The rich path packs its arguments into a
 * RichBox and passes its address to the dialog procedure. At WM_INITDIALOG that procedure loads
 * the text, grows the dialog to fit it, builds the buttons and only then restores the dialog's
 * place. The order matters, since each step reads the sizes the one before it left. A result of 0
 * or less from the dialog sends the same message to the system box.
 */
#include "wingui/message_box_win.h"

#include <richedit.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/help_window_win.h"
#include "wingui/res/toolkit_ids.h"

namespace sx {

namespace {

// The buffer holds 255 characters and the terminator, so a longer title is cut before
// messageCaption gets it.
std::string titleOf(HWND window) {
  if (!window) return {};
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return messageCaption(fromWide(title));
}

// Lives on richMessageBox's stack for the whole modal call, so the address kept in DWLP_USER and
// the caller's text behind the view stay valid until the dialog ends.
struct RichBox {
  HWND owner;
  std::string_view text;
  unsigned style;
  std::vector<MessageButton> buttons;
};

// Exclamation leaves the switch, so it shares the final return with a value outside the
// enumeration.
const wchar_t* iconResource(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop: return IDI_HAND;
    case MessageIcon::Question: return IDI_QUESTION;
    case MessageIcon::Information: return IDI_ASTERISK;
    case MessageIcon::Exclamation: break;
  }
  return IDI_EXCLAMATION;
}

// Widest line of the shown text in the dialog's font, and that font's character height.
void measureText(HWND dialog, HWND edit, int* widest, size_t* lines, int* charHeight) {
  // The text is read back from the control, so RTF or HTML is measured as the characters shown,
  // not as markup.
  const int length = GetWindowTextLengthW(edit);
  std::wstring shown(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  // Cut to the count actually copied: this drops the terminator, and the length reported
  // beforehand may be larger than the text.
  shown.resize(static_cast<size_t>(GetWindowTextW(edit, shown.data(), length + 1)));
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  *charHeight = metrics.tmHeight;
  *widest = 0;
  *lines = 0;
  size_t start = 0;
  // A line ends at CR, LF or CR LF, and the pair counts once: "ab\r\n\r\nc" gives three lines, the
  // middle one empty. A break at the very end adds no further line.
  while (start < shown.size()) {
    size_t end = shown.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = shown.size();
    RECT r{0, 0, 0, 0};
    if (end > start)
      DrawTextW(dc, shown.data() + start, static_cast<int>(end - start), &r,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    *widest = std::max<int>(*widest, r.right - r.left);
    ++*lines;
    start = end;
    if (start < shown.size() && shown[start] == L'\r') ++start;
    if (start < shown.size() && shown[start] == L'\n') ++start;
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
}

// Grows the dialog by dx, dy: the layout rule around the text control, then the frame.
void growDialog(HWND dialog, HWND edit, int dx, int dy) {
  if (dx <= 0 && dy <= 0) return;
  RECT e{};
  GetWindowRect(edit, &e);
  applyResize(dialog, e.left + 1, e.top + 1, dx, dy);
  RECT w{};
  GetWindowRect(dialog, &w);
  // GetWindowRect gives the outer size, so adding dx and dy to it grows the client area by the
  // same amounts.
  SetWindowPos(dialog, nullptr, 0, 0, w.right - w.left + dx, w.bottom - w.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void fitText(HWND dialog, HWND edit) {
  int widest = 0, charHeight = 0;
  size_t lines = 0;
  measureText(dialog, edit, &widest, &lines, &charHeight);
  RECT client{}, frame{};
  GetClientRect(edit, &client);
  GetWindowRect(dialog, &frame);
  // Room is what the screen leaves beside the dialog's present outer size: a 400 pixel wide dialog
  // on a 1920 pixel screen has 1520 to spare.
  const MessageGrowth room{GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left),
                           GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)};
  const MessageGrowth growth =
      messageGrowth(widest, lines, charHeight, GetSystemMetrics(SM_CXVSCROLL), client.right, client.bottom, room);
  growDialog(dialog, edit, growth.width, growth.height);
}

// Replaces the template's button 2 by the style's buttons, centred in its row, 3 dialog units
// apart; the dialog widens when they do not fit.
void makeButtons(HWND dialog, HWND edit, const RichBox& box) {
  // The template's button gives the size and the row of the new ones. It is destroyed before they
  // are created, so that afterwards IDCANCEL is found in the dialog only if the style offers such
  // an answer; the WM_COMMAND branch relies on this.
  HWND model = GetDlgItem(dialog, IDCANCEL);
  RECT r{0, 0, 3, 0};
  MapDialogRect(dialog, &r);
  const int gap = r.right;
  RECT b{0, 0, 50, 14};
  MapDialogRect(dialog, &b);  // size when the template has no model button
  int width = b.right, height = b.bottom, top = 0;
  RECT client{};
  GetClientRect(dialog, &client);
  top = client.bottom - height - gap * 2;
  if (model) {
    GetWindowRect(model, &b);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&b), 2);
    width = b.right - b.left;
    height = b.bottom - b.top;
    top = b.top;
    DestroyWindow(model);
  }
  const size_t count = box.buttons.size();
  // Three buttons of 75 with a gap of 5 make a row of 235. With a gap at either end they need 245,
  // so a client width of 200 grows by 45.
  const int row = static_cast<int>(count) * width + static_cast<int>(count - 1) * gap;
  if (row + 2 * gap > client.right) {
    growDialog(dialog, edit, row + 2 * gap - client.right, 0);
    // Read again because the centring below needs the widened client area.
    GetClientRect(dialog, &client);
  }
  const std::vector<int> lefts = centredButtonLefts(count, width, gap, client.right);
  const size_t chosen = defaultButtonPosition(box.style, count);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  for (size_t i = 0; i < count; ++i) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = CreateWindowExW(0, L"button", toWide(box.buttons[i].text).c_str(), style, lefts[i], top, width,
                                  height, dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(box.buttons[i].id)),
                                  instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The button's style, the dialog's default identifier and the focus must name the same button,
    // or Enter would not press the one drawn as default.
    if (i == chosen) {
      SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(box.buttons[i].id), 0);
      SetFocus(button);
    }
  }
}

INT_PTR CALLBACK richBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it; earlier messages such as WM_SETFONT must not use it.
  auto* box = reinterpret_cast<RichBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message != WM_INITDIALOG) dialogHook(dialog, message, wParam, false);
  switch (message) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<RichBox*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      if (box->owner) SetWindowTextW(dialog, toWide(titleOf(box->owner)).c_str());
      HWND edit = GetDlgItem(dialog, IDC_MESSAGE_TEXT);
      SendMessageW(edit, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
      loadRichText(dialog, IDC_MESSAGE_TEXT, box->text, richTextKind(box->text));
      fitText(dialog, edit);
      SendDlgItemMessageW(dialog, IDC_MESSAGE_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconResource(messageIcon(box->style)))), 0);
      makeButtons(dialog, edit, *box);
      // The place is restored once the box has its final size, so centring sees that size.
      dialogHook(dialog, message, wParam, false);
      keepDialogOnScreen(dialog);
      return FALSE;  // the focus is on the default button
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The text control reports its notifications through WM_COMMAND too. It exists in the
      // dialog, so without this test one of them would end the box with 101 as the answer.
      if (id == IDC_MESSAGE_TEXT) break;
      if (!GetDlgItem(dialog, id)) {
        // Escape or the close box: only an answer the box offers.
        if (id != IDCANCEL) break;
        // 0 means that no button suits Escape, and the box stays open.
        const int answer = escapeAnswer(box->buttons);
        if (answer) EndDialog(dialog, answer);
        return TRUE;
      }
      EndDialog(dialog, id);
      return TRUE;
    }
    default:
      break;
  }
  return FALSE;
}

}  // namespace

int messageBox(HWND owner, std::string_view text, unsigned style) {
  // MB_TASKMODAL keeps the box modal to the thread's windows even when owner is null.
  return MessageBoxW(owner, toWide(text).c_str(), toWide(titleOf(owner)).c_str(),
                     withDefaultIcon(style) | MB_TASKMODAL);
}

int richMessageBox(HWND owner, std::string_view text, unsigned style) {
  RichBox box{owner, text, style, messageButtons(style)};
  const INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RICH_MESSAGE), owner,
                                         richBoxProc, reinterpret_cast<LPARAM>(&box));
  // DialogBoxParamW reports failure as -1 or 0. The mask keeps style bits above the low 16 from
  // MessageBoxW: 0x10024 becomes 0x24.
  if (answer <= 0) return messageBox(owner, text, style & 0xFFFF);
  return static_cast<int>(answer);
}

}  // namespace sx
