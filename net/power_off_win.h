// The power-off notice ("컴퓨터 전원을 끕니다") with its countdown and "취소", and the power-off
// itself behind a replaceable action, so that tests never switch anything off.
#pragma once
#include <windows.h>

#include <functional>

#include "wingui/help_window_win.h"

namespace sx {

// Opens the notice, or brings the open one to the front; it follows the countdown and closes
// once the countdown is disarmed. Null when the table is full or it cannot be made.
HWND openPowerOffNotice(HWND owner, const ModelessSlots& slots);
HWND powerOffNotice();

// Switches the computer off (with the shutdown privilege); an action set here replaces that.
void setShutdownAction(std::function<void()> action);
void shutDownComputer();

}  // namespace sx
