// Rich text in dialogs: streaming texts into rich edit controls, and the two help windows (help
// text and release notes) that the main window keeps in its table of modeless dialogs.
#pragma once
#include <windows.h>

#include <functional>
#include <string_view>

#include "wingui/message_box_model.h"

namespace sx {

// Streams the "MYTEXT" resource with that number as RTF into the rich edit control. The
// resources are our own, so they go in as they are. False (control left empty) when missing.
bool showHelpText(HWND dialog, int control, int resource);

// Streams a text from memory into the rich edit control: plain text shown as it is (even when it
// looks like RTF), RTF without embedded objects (it may come from the network), or HTML turned
// into RTF. Nothing in the toolkit gives a rich edit control an OLE callback, so no object can be
// created from a stream either.
bool loadRichText(HWND dialog, int control, std::string_view text, RichTextKind kind);

// The main window's table of modeless dialogs: add gives a window a slot (false when the table is
// full: the window is then not opened), remove frees it when the window closes.
struct ModelessSlots {
  std::function<bool(HWND)> add;
  std::function<void(HWND)> remove;
};

// Help window (dialog 7, help text 1) and start help window (dialog 8, release notes 2, with the
// check box bound to Config/ViewStartLogHelp). Modeless and resizable; an open one is brought to
// the front instead of opening another. Null when the table is full or the dialog cannot open.
HWND openHelpWindow(HWND owner, const ModelessSlots& slots);
HWND openStartHelpWindow(HWND owner, const ModelessSlots& slots);

}  // namespace sx
