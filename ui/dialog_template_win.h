// The toolkit's dialogs come from the program's dialog templates. A test may put a template of its
// own in place of one (for instance before the resource exists).
#pragma once
#include <windows.h>

namespace sx {

// Modal dialog from template id; the result of EndDialog, or -1 when it cannot be made.
INT_PTR runDialog(HWND owner, int id, DLGPROC procedure, LPARAM parameter);
// Modeless dialog from template id; null when it cannot be made.
HWND openDialog(HWND owner, int id, DLGPROC procedure, LPARAM parameter);

// Uses replacement (kept by the caller while in use) for template id; null goes back to the
// program's resource.
void replaceDialogTemplate(int id, const DLGTEMPLATE* replacement);

}  // namespace sx
