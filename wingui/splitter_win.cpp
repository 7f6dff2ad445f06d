/*
 * Lets the user drag the boundary between two controls of a dialog and keeps the resulting sizes
 * in the settings. Each handled message builds a fresh Split from the control identifiers, so
 * nothing survives in it between calls. The state of a drag is a Drag on the heap, attached to the
 * dialog as a window property named by the splitter's key. Button down creates it, mouse moves
 * redraw a tracking bar from it, and button up or lost capture removes it. A posted message then
 * saves the sizes.
 */
#include "wingui/splitter_win.h"

#include <windowsx.h>

#include <optional>
#include <string>

#include "core/settings.h"
#include "core/wintext_win.h"
#include "wingui/dialog_hook_win.h"
#include "wingui/layout.h"
#include "wingui/toolkit_settings.h"
#include "wingui/window_positions.h"

namespace sx {

namespace {

struct Drag {
  int start = 0;   // mouse position along the split when the button went down
  int offset = 0;  // the clamped offset of the bar now drawn
  bool drawn = false;
};

struct Split {
  HWND dialog;
  bool columns;
  HWND first, second, grip;
  int firstMinimum, secondMinimum;
  std::string key;

  // Mapping from screen to the dialog's client coordinates puts the box in the same system as the
  // mouse positions in lParam.
  Box box(HWND control) const {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
  }
  int size(const Box& b) const { return columns ? b.width() : b.height(); }
  Box gripArea() const { return grip ? box(grip) : splitGripArea(box(first), box(second), columns); }
  int along(POINT p) const { return columns ? p.x : p.y; }
  int clamp(int offset) const {
    return clampSplitOffset(offset, size(box(first)), size(box(second)), firstMinimum, secondMinimum);
  }
  std::wstring property() const { return toWide(key); }

  // DrawFocusRect inverts pixels, so a second call with the same offset erases the bar. Each bar
  // drawn must be erased exactly once, while the controls still stand where they stood when it was
  // drawn.
  void drawBar(int offset) const {
    RECT bar;
    const Box b = splitTrackingBar(gripArea(), offset, columns);
    SetRect(&bar, b.left, b.top, b.right, b.bottom);
    HDC dc = GetDC(dialog);
    DrawFocusRect(dc, &bar);
    InflateRect(&bar, -1, -1);
    DrawFocusRect(dc, &bar);
    ReleaseDC(dialog, dc);
  }

  void move(int offset) const {
    Box a = box(first), b = box(second);
    applySplit(a, b, offset, columns);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(first, nullptr, a.left, a.top, a.width(), a.height(), flags);
    SetWindowPos(second, nullptr, b.left, b.top, b.width(), b.height(), flags);
    InvalidateRect(dialog, nullptr, TRUE);
  }

  // The right and bottom edges are outside: a grip from 100 to 104 takes 100 to 103.
  bool overGrip(POINT client) const {
    const Box g = gripArea();
    return client.x >= g.left && client.x < g.right && client.y >= g.top && client.y < g.bottom;
  }
};

// Null when this splitter has no drag under way. The key in the property name keeps several
// splitters of one dialog apart.
Drag* dragOf(const Split& s) { return reinterpret_cast<Drag*>(GetPropW(s.dialog, s.property().c_str())); }

int handle(Split& s, UINT message, WPARAM wParam, LPARAM lParam, bool keepLayout, int* change) {
  switch (message) {
    case WM_INITDIALOG: {
      // Must stay alive through the next call, because the view passed there points into this
      // string.
      std::optional<std::string> stored = toolkitSettings().value(kPositionSection, s.key);
      std::optional<int> restored =
          restoredSplitChange(stored ? std::optional<std::string_view>(*stored) : std::nullopt, s.size(s.box(s.first)),
                              s.size(s.box(s.second)), s.firstMinimum, s.secondMinimum);
      if (restored && *restored != 0) {
        if (!keepLayout) s.move(*restored);
        *change = *restored;
      }
      return 0;
    }
    case WM_SETCURSOR: {
      // wParam is the window under the pointer; over any other child the cursor is left to that
      // child.
      if (reinterpret_cast<HWND>(wParam) != s.dialog && reinterpret_cast<HWND>(wParam) != s.grip) return 0;
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(s.dialog, &p);
      if (!s.overGrip(p)) return 0;
      SetCursor(LoadCursorW(nullptr, s.columns ? IDC_SIZEWE : IDC_SIZENS));
      // A dialog procedure hands back its result for this message through DWLP_MSGRESULT; TRUE
      // stops further processing that would set another cursor.
      SetWindowLongPtrW(s.dialog, DWLP_MSGRESULT, TRUE);
      return 1;
    }
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (dragOf(s) || !s.overGrip(p)) return 0;
      Drag* drag = new Drag;
      drag->start = s.along(p);
      SetPropW(s.dialog, s.property().c_str(), reinterpret_cast<HANDLE>(drag));
      // With the capture the dialog keeps getting mouse messages when the pointer leaves it,
      // including the button up that ends the drag.
      SetCapture(s.dialog);
      return 1;
    }
    case WM_MOUSEMOVE: {
      Drag* drag = dragOf(s);
      if (!drag) return 0;
      // The macros keep the sign: under capture the pointer can be left of or above the client
      // area, where coordinates are negative.
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The offset counts from where the button went down: pressed at 200 and now at 230 gives 30,
      // before clamping.
      const int offset = s.clamp(s.along(p) - drag->start);
      // Redrawing at the same offset would only erase the bar and draw it again.
      if (drag->drawn && offset == drag->offset) return 1;
      if (drag->drawn) s.drawBar(drag->offset);
      s.drawBar(offset);
      drag->offset = offset;
      drag->drawn = true;
      return 1;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      Drag* drag = dragOf(s);
      if (!drag) return 0;
      // Removed before ReleaseCapture, which sends WM_CAPTURECHANGED at once: the nested call then
      // finds no Drag and returns, so the bar is not inverted again and the Drag is not deleted
      // twice.
      RemovePropW(s.dialog, s.property().c_str());
      if (drag->drawn) s.drawBar(drag->offset);
      // Stays 0 when the capture is lost, so an interrupted drag moves nothing.
      int offset = 0;
      if (message == WM_LBUTTONUP) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        offset = s.clamp(s.along(p) - drag->start);
        ReleaseCapture();
      }
      delete drag;
      if (offset != 0) {
        if (!keepLayout) s.move(offset);
        *change = offset;
        // Posted rather than handled here, so that with keepLayout the dialog can first apply
        // *change and the sizes saved are the new ones.
        PostMessageW(s.dialog, kSplitterMovedMessage, 0, 0);
      }
      return message == WM_LBUTTONUP ? 1 : 0;
    }
    case kSplitterMovedMessage:
      // Sizes taken while the dialog is maximized are not stored; the earlier entry stays.
      if (!IsZoomed(s.dialog))
        toolkitSettings().writeText(kPositionSection, s.key,
                                    splitterValue(s.size(s.box(s.first)), s.size(s.box(s.second))));
      return 0;
    case WM_NCDESTROY:
      if (Drag* drag = dragOf(s)) {
        RemovePropW(s.dialog, s.property().c_str());
        delete drag;
      }
      return 0;
    default:
      return 0;
  }
}

int split(HWND dialog, bool columns, UINT message, WPARAM wParam, LPARAM lParam, int firstId, int secondId,
          int firstMinimum, int secondMinimum, bool keepLayout, int* change, int gripId) {
  int ignored = 0;
  if (!change) change = &ignored;
  *change = 0;
  // Other messages leave here, before the control lookups and the building of the key.
  switch (message) {
    case WM_INITDIALOG: case WM_SETCURSOR: case WM_LBUTTONDOWN: case WM_MOUSEMOVE: case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: case kSplitterMovedMessage: case WM_NCDESTROY:
      break;
    default:
      return 0;
  }
  Split s{dialog, columns, GetDlgItem(dialog, firstId), GetDlgItem(dialog, secondId),
          gripId ? GetDlgItem(dialog, gripId) : nullptr, firstMinimum, secondMinimum,
          splitterKey(dialogWindowName(dialog), firstId, secondId)};
  if (!s.first || !s.second) return 0;
  return handle(s, message, wParam, lParam, keepLayout, change);
}

}  // namespace

int splitRows(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int upperId, int lowerId, int upperMinimum,
              int lowerMinimum, bool keepLayout, int* change, int gripId) {
  return split(dialog, false, message, wParam, lParam, upperId, lowerId, upperMinimum, lowerMinimum, keepLayout,
               change, gripId);
}

int splitColumns(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int leftId, int rightId, int leftMinimum,
                 int rightMinimum, bool keepLayout, int* change) {
  return split(dialog, true, message, wParam, lParam, leftId, rightId, leftMinimum, rightMinimum, keepLayout, change,
               0);
}

}  // namespace sx
