// The common behaviour of the program's dialogs: remembered places and sizes (DlgPos, by window
// name), the size grip and the layout rule of resizable dialogs, minimum sizes, the program icon.
// Every dialog procedure passes each message to dialogHook first.
#pragma once
#include <windows.h>

#include <string>

#include "wingui/layout.h"

namespace sx {

// Window properties (named like the atoms the main window adds at start-up).
constexpr const wchar_t* kClientSizeProperty = L"CurrWndSize";   // last client width | height << 16
constexpr const wchar_t* kRestoreLaterProperty = L"UserPrm1";    // place still to be restored
constexpr int kSizeGripUnits = 8;                                // size grip: 8 x 8 dialog units

// WM_INITDIALOG: for a resizable dialog creates the size grip (control 994, bottom-right) and
// stores the client size in "CurrWndSize"; then moves the dialog to its remembered place (and
// size, when resizable) or centres it at its template size, kept whole on the screen and not
// below the minimum the dialog answers to WM_GETMINMAXINFO. WM_MOVE and WM_SIZE: saves the place.
// A window marked with markForLateRestore restores its place on its first WM_MOVE instead.
// Child dialogs (property pages) are left alone.
void dialogHook(HWND dialog, UINT message, WPARAM wParam, bool resizable);

// For a titled window without the name control (a property sheet), whose creation the program
// does not see: its place is restored at its first move.
void markForLateRestore(HWND window);

// The dialog's name in DlgPos: the text of control 996, else its title (19 bytes at most).
std::string dialogWindowName(HWND dialog);

// Gives the dialog's window class the icon of its owner's (or parent's) class.
void inheritIcon(HWND dialog);

// For WM_SIZE (not minimising): when the client size differs from "CurrWndSize", stores the new
// one and gives the differences. False when nothing changed.
bool clientSizeChange(HWND dialog, WPARAM wParam, LPARAM lParam, int* widthChange, int* heightChange);

// The layout rule over the dialog's own child windows, anchors in screen coordinates. Moves
// without repainting: the dialog invalidates itself afterwards.
void applyResize(HWND dialog, int anchorX, int anchorY, int widthChange, int heightChange);

// The dialog's children placed by layout at the current client size, anchors in client
// coordinates; a child it does not know yet is first remembered where it is, as laid out for
// previous (the client size before this change). Moved children and the dialog are repainted.
void layoutFromTemplate(HWND dialog, TemplateLayout& layout, Extent previous, Extent minimum, int anchorX, int anchorY);

// WM_GETMINMAXINFO: the minimum tracking size in dialog units of the system's base units.
void setMinimumSize(MINMAXINFO* limits, int widthUnits, int heightUnits);

// Moves the dialog so that it lies whole on the screen (after it grew, for example).
void keepDialogOnScreen(HWND dialog);

}  // namespace sx
