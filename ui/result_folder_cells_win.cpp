#include "ui/result_folder_cells_win.h"

#include "catalog/result_targets.h"
#include "core/wintext_win.h"
#include "wingui/listview_win.h"
#include "wingui/subclass_win.h"

namespace sx {

namespace {

constexpr int kTextMarginLeft = 6, kTextMarginRight = 2;  // as the list pads its own cells
constexpr wchar_t kTipProperty[] = L"SonarixFolderTip";

HWND tipOf(HWND list) { return static_cast<HWND>(GetPropW(list, kTipProperty)); }

void drawFolderCell(NMLVCUSTOMDRAW* draw) {
  HWND list = draw->nmcd.hdr.hwndFrom;
  const int row = static_cast<int>(draw->nmcd.dwItemSpec);
  RECT cell{};
  cell.top = kColumnFolder;
  cell.left = LVIR_BOUNDS;
  if (!SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell))) return;
  const bool selected = (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  const bool focused = GetFocus() == list;
  const int background = selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
  const int foreground = selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  HDC dc = draw->nmcd.hdc;
  FillRect(dc, &cell, GetSysColorBrush(background));
  RECT text = cell;
  text.left += kTextMarginLeft;
  text.right -= kTextMarginRight;
  const std::wstring shown = fittedFolderText(dc, toWide(cellText(list, row, kColumnFolder)), text.right - text.left);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, GetSysColor(foreground));
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      // A new cell under the mouse: the tip is asked for its text again.
      LVHITTESTINFO hit{};
      hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      const LPARAM cell = MAKELPARAM(hit.iItem, hit.iSubItem);
      if (reinterpret_cast<LPARAM>(GetPropW(list, L"SonarixTipCell")) != cell + 1) {
        SetPropW(list, L"SonarixTipCell", reinterpret_cast<HANDLE>(cell + 1));
        if (HWND tip = tipOf(list)) SendMessageW(tip, TTM_POP, 0, 0);
      }
      break;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == tipOf(list) && header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(list, &at);
        static std::wstring text;  // read by the tip before the next request
        text = folderTipAt(list, at);
        info->lpszText = text.data();
        return 0;
      }
      break;
    }
    case WM_SIZE: {
      if (HWND tip = tipOf(list)) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = list;
        tool.uId = 1;
        GetClientRect(list, &tool.rect);
        SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
      }
      break;
    }
    case WM_NCDESTROY:
      if (HWND tip = tipOf(list)) DestroyWindow(tip);
      RemovePropW(list, kTipProperty);
      RemovePropW(list, L"SonarixTipCell");
      break;
    default:
      break;
  }
  return callPrevious(list, message, wParam, lParam);
}

}  // namespace

std::wstring fittedFolderText(HDC dc, std::wstring_view folder, int width) {
  std::wstring text(folder);
  SIZE size{};
  if (width <= 0 || text.empty()) return text;
  if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size) && size.cx <= width) return text;
  // The path ellipsis keeps what follows the last "\": the folder is elided without its own
  // trailing "\", which goes back on after, so the last folder's name stays whole.
  const bool trailing = text.back() == L'\\';
  if (trailing) text.pop_back();
  int room = width;
  if (trailing && GetTextExtentPoint32W(dc, L"\\", 1, &size)) room -= size.cx;
  std::wstring work = text + std::wstring(4, L'\0');  // DT_MODIFYSTRING may write up to four more
  RECT r{0, 0, room > 0 ? room : 1, 1000};
  DrawTextW(dc, work.data(), static_cast<int>(text.size()), &r,
            DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
  work.resize(wcslen(work.c_str()));
  return trailing ? work + L"\\" : work;
}

LRESULT drawResultListCells(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      if (draw->iSubItem != kColumnFolder) return CDRF_DODEFAULT;
      drawFolderCell(draw);
      return CDRF_SKIPDEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

std::wstring folderTipAt(HWND list, POINT at) {
  LVHITTESTINFO hit{};
  hit.pt = at;
  if (SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 || hit.iItem < 0 ||
      hit.iSubItem != kColumnFolder)
    return std::wstring();
  return toWide(cellText(list, hit.iItem, kColumnFolder));
}

void attachFolderTips(HWND list) {
  if (!list || tipOf(list)) return;
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list, nullptr,
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(list, GWLP_HINSTANCE)), nullptr);
  if (!tip) return;
  SetPropW(list, kTipProperty, tip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = list;
  tool.uId = 1;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  GetClientRect(list, &tool.rect);
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);  // a long path wraps rather than leaving the screen
  subclass(list, listProc);
}

}  // namespace sx
