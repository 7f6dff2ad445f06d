// Start and release of the socket library (Windows Sockets 1.1).
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "core/notify.h"

namespace sx {

inline constexpr char kWinsockStartFailed[] = "WinSock을 초기화할 수 없습니다\n네트웍 설정(TCP/IP)을 점검하세요";

// True when the library was started and granted exactly version 1.1; another grant is released
// again and fails. data (when given) receives the library's start-up record either way.
bool startNetworking(WSADATA* data = nullptr);
// Releases the library once for a successful startNetworking; nothing otherwise.
void stopNetworking();

// The start-up step: startNetworking, and on failure kWinsockStartFailed shown with owner
// (the program then goes on without the network). Returns whether the library runs.
bool startNetworkingOrTell(WindowHandle owner);

}  // namespace sx
