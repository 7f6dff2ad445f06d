/*
 * Gives dialogs a remembered place, a size grip and controls that follow a resize. A dialog
 * procedure passes its messages to dialogHook, which restores the place on WM_INITDIALOG and saves
 * it on later moves and sizes. State between messages lives in window properties, so no object per
 * dialog is needed. For resizing, a procedure either asks clientSizeChange for the difference and
 * hands it to applyResize, or lets layoutFromTemplate work from remembered boxes.
 */
#include "wingui/dialog_hook_win.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/wintext_win.h"
#include "wingui/layout.h"
#include "wingui/res/toolkit_ids.h"
#include "wingui/toolkit_settings.h"
#include "wingui/window_positions.h"

namespace sx {

namespace {

// Set once the dialog stands at its restored place: the moves of its creation are not saved.
constexpr const wchar_t* kPlacedProperty = L"DlgPosPlaced";

std::wstring windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

ScreenMetrics screenMetrics() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYCAPTION)};
}

WindowRect windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Asks the dialog's own procedure for its limit, so the minimum is stated in one place; a
// procedure that sets none yields whatever the default handling leaves.
Extent minimumOf(HWND dialog) {
  MINMAXINFO limits{};
  SendMessageW(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  return {static_cast<int>(limits.ptMinTrackSize.x), static_cast<int>(limits.ptMinTrackSize.y)};
}

bool isChildDialog(HWND dialog) { return (GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD) != 0; }

void storeClientSize(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  // Width in the low word and height in the high word, the layout WM_SIZE uses: 640 by 480 is
  // stored as 0x01E00280. clientSizeChange unpacks the same form.
  const uintptr_t packed = static_cast<uint16_t>(client.right) | (static_cast<uintptr_t>(static_cast<uint16_t>(client.bottom)) << 16);
  SetPropW(dialog, kClientSizeProperty, reinterpret_cast<HANDLE>(packed));
}

void createSizeGrip(HWND dialog) {
  // A grip that the dialog already has is kept, so a second one is never made.
  if (GetDlgItem(dialog, IDC_SIZE_GRIP)) return;
  RECT size{0, 0, kSizeGripUnits, kSizeGripUnits};
  MapDialogRect(dialog, &size);
  RECT client{};
  GetClientRect(dialog, &client);
  CreateWindowExW(0, L"scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEGRIP,
                  client.right - size.right, client.bottom - size.bottom, size.right, size.bottom, dialog,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_SIZE_GRIP)),
                  reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
}

void restorePlace(HWND dialog, bool resizable) {
  const WindowRect current = windowRect(dialog);
  const ScreenMetrics screen = screenMetrics();
  const Placement placement =
      restorePosition(toolkitSettings(), dialogWindowName(dialog), current, resizable, screen);
  const WindowRect rect = keepOnScreen(placement.rect, screen, resizable ? minimumOf(dialog) : Extent{});
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // A fixed dialog takes only the origin, whatever size the stored rectangle has.
  if (!resizable) flags |= SWP_NOSIZE;
  SetWindowPos(dialog, nullptr, rect.left, rect.top, rect.width, rect.height, flags);
  // Set after SetWindowPos, because the WM_MOVE and WM_SIZE it sends arrive before it returns and
  // would otherwise be saved as if the user had moved the dialog.
  SetPropW(dialog, kPlacedProperty, reinterpret_cast<HANDLE>(1));
}

void savePlace(HWND dialog) {
  // The presence of the name control, not the resizable argument, decides whether more than the
  // origin is saved.
  const bool originOnly = GetDlgItem(dialog, IDC_WINDOW_NAME) == nullptr;
  savePosition(toolkitSettings(), dialogWindowName(dialog), IsIconic(dialog) != FALSE, IsZoomed(dialog) != FALSE,
               windowRect(dialog), originOnly);
}

}  // namespace

void dialogHook(HWND dialog, UINT message, WPARAM wParam, bool resizable) {
  (void)wParam;
  switch (message) {
    case WM_INITDIALOG:
      // A child dialog is placed by its parent. It never gets the placed property here, so its
      // moves are not saved either.
      if (isChildDialog(dialog)) return;
      if (resizable) {
        createSizeGrip(dialog);
        // Must come before restorePlace: the WM_SIZE that the restore causes is measured against
        // this size, and that difference moves the controls from their template places.
        storeClientSize(dialog);
      }
      restorePlace(dialog, resizable);
      break;
    case WM_MOVE:
    case WM_SIZE:
      if (GetPropW(dialog, kRestoreLaterProperty)) {
        // Removed before the restore, whose own WM_MOVE would otherwise enter this branch again
        // and recurse.
        RemovePropW(dialog, kRestoreLaterProperty);
        restorePlace(dialog, false);
        break;
      }
      if (!GetPropW(dialog, kPlacedProperty)) break;
      if (message == WM_SIZE && resizable) {
        // A maximised dialog has no corner to drag.
        if (HWND grip = GetDlgItem(dialog, IDC_SIZE_GRIP)) ShowWindow(grip, IsZoomed(dialog) ? SW_HIDE : SW_SHOW);
      }
      savePlace(dialog);
      break;
    case WM_NCDESTROY:
      // Window properties have to be removed before the window is gone.
      RemovePropW(dialog, kPlacedProperty);
      RemovePropW(dialog, kClientSizeProperty);
      RemovePropW(dialog, kRestoreLaterProperty);
      break;
    default:
      break;
  }
}

// For a window that is to be placed at its first move or size after this call instead of at
// WM_INITDIALOG.
void markForLateRestore(HWND window) { SetPropW(window, kRestoreLaterProperty, reinterpret_cast<HANDLE>(1)); }

// Passes on the name control's text when there is one, even if it is empty, along with the title;
// windowName settles which of them names the stored place.
std::string dialogWindowName(HWND dialog) {
  std::optional<std::string> control;
  if (HWND name = GetDlgItem(dialog, IDC_WINDOW_NAME)) control = fromWide(windowText(name));
  const std::string title = fromWide(windowText(dialog));
  return windowName(control ? std::optional<std::string_view>(*control) : std::nullopt, title);
}

// Takes the icons from the owner, or else the parent. They are set on the window class, so other
// windows of the dialog's class share them.
void inheritIcon(HWND dialog) {
  HWND from = GetWindow(dialog, GW_OWNER);
  if (!from) from = GetParent(dialog);
  if (!from) return;
  if (ULONG_PTR icon = GetClassLongPtrW(from, GCLP_HICON)) SetClassLongPtrW(dialog, GCLP_HICON, static_cast<LONG_PTR>(icon));
  if (ULONG_PTR small = GetClassLongPtrW(from, GCLP_HICONSM))
    SetClassLongPtrW(dialog, GCLP_HICONSM, static_cast<LONG_PTR>(small));
}

bool clientSizeChange(HWND dialog, WPARAM wParam, LPARAM lParam, int* widthChange, int* heightChange) {
  *widthChange = *heightChange = 0;
  // Returns before the stored size is touched, so restoring from minimised compares with the size
  // before it and the controls do not jump.
  if (wParam == SIZE_MINIMIZED) return false;
  const int width = LOWORD(lParam), height = HIWORD(lParam);
  HANDLE stored = GetPropW(dialog, kClientSizeProperty);
  const uintptr_t packed = reinterpret_cast<uintptr_t>(stored);
  const int oldWidth = static_cast<int>(packed & 0xFFFF), oldHeight = static_cast<int>((packed >> 16) & 0xFFFF);
  const uintptr_t now = static_cast<uint16_t>(width) | (static_cast<uintptr_t>(static_cast<uint16_t>(height)) << 16);
  SetPropW(dialog, kClientSizeProperty, reinterpret_cast<HANDLE>(now));
  // Without a stored size there is nothing to compare with; this call has only recorded the first
  // one. Growing from 640 by 480 to 700 by 480 gives changes of 60 and 0.
  if (!stored || (width == oldWidth && height == oldHeight)) return false;
  *widthChange = width - oldWidth;
  *heightChange = height - oldHeight;
  return true;
}

void applyResize(HWND dialog, int anchorX, int anchorY, int widthChange, int heightChange) {
  if (widthChange == 0 && heightChange == 0) return;
  // SWP_NOZORDER below keeps the sibling order, so moving children does not disturb this walk.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    const Box before{r.left, r.top, r.right, r.bottom};
    const Box after = resizedChild(before, anchorX, anchorY, widthChange, heightChange);
    if (after == before) continue;
    POINT origin{after.left, after.top};
    // The boxes are in screen coordinates, but SetWindowPos places a child relative to its
    // parent's client area.
    ScreenToClient(dialog, &origin);
    SetWindowPos(child, nullptr, origin.x, origin.y, after.width(), after.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

// Places children from a box remembered at first sight and not from the last difference, so
// repeated resizing adds up no errors. The caller keeps layout between calls, since the remembered
// boxes live there.
void layoutFromTemplate(HWND dialog, TemplateLayout& layout, Extent previous, Extent minimum, int anchorX, int anchorY) {
  RECT client{};
  GetClientRect(dialog, &client);
  const Extent now{client.right, client.bottom};
  std::vector<uintptr_t> present;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    // Two points, so both corners of the rectangle are converted to client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const Box current{r.left, r.top, r.right, r.bottom};
    const auto key = reinterpret_cast<uintptr_t>(child);
    present.push_back(key);
    // A control created later joins here; its present box is taken to belong to the previous
    // client size.
    if (!layout.knows(key)) layout.remember(key, current, previous, minimum);
    const Box after = layout.place(key, current, now, minimum, anchorX, anchorY);
    if (after == current) continue;
    SetWindowPos(child, nullptr, after.left, after.top, after.width(), after.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Forgets children that are gone, since Windows may give a new control an old handle value.
  layout.retain(present);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// A dialog unit is a quarter of the base width and an eighth of the base height: with a base of 8
// by 16, 322 by 200 units make 644 by 400 pixels.
void setMinimumSize(MINMAXINFO* limits, int widthUnits, int heightUnits) {
  const LONG base = GetDialogBaseUnits();
  const Extent size = dialogUnitsToPixels(widthUnits, heightUnits, LOWORD(base), HIWORD(base));
  limits->ptMinTrackSize.x = size.width;
  limits->ptMinTrackSize.y = size.height;
}

void keepDialogOnScreen(HWND dialog) {
  const WindowRect now = windowRect(dialog);
  const WindowRect kept = keepOnScreen(now, screenMetrics(), Extent{});
  // No move when it already fits, which also avoids a needless WM_MOVE and save.
  if (kept == now) return;
  SetWindowPos(dialog, nullptr, kept.left, kept.top, kept.width, kept.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace sx
