// The two message boxes: the system's, and the program's own with rich text and more answers.
#pragma once
#include <windows.h>

#include <string_view>

#include "wingui/message_box_model.h"

namespace sx {

// The system message box, task-modal, captioned with the owner's title (79 bytes at most; empty
// without an owner), with the exclamation icon when the style names none. Returns the answer.
int messageBox(HWND owner, std::string_view text, unsigned style);

// The program's message box (dialog 44, "MyMessageBox"): RTF, HTML or plain text in a rich edit
// control that grows with the text, buttons by the style (see messageButtons, with the "all"
// answers kStyleYesToAll and kStyleNoToAll). Returns the identifier of the button chosen; when the
// dialog cannot be made, falls back to messageBox.
int richMessageBox(HWND owner, std::string_view text, unsigned style);

}  // namespace sx
