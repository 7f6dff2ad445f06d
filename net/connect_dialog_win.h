// The modal connecting dialog ("ConnectingHost"): connects without blocking the interface
// thread, sends the request and waits for the first bytes of the answer, all within one
// 30-second deadline; the user may cancel at any time.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <string_view>

namespace sx {

inline constexpr UINT kConnectingNotice = 9999;  // the dialog's private socket message

// The connected socket (non-blocking; the dialog's notifications are switched off), or
// kNoSocket when cancelled or failed. replyCount receives the bytes stored in reply.
// timeoutMs is the shared deadline (tests shorten it).
SOCKET connectWithProgress(HWND parent, std::string_view host, int port, std::string_view request, char* reply,
                           size_t replyCapacity, size_t& replyCount, unsigned timeoutMs = 30000);

}  // namespace sx
