// ICMP echo through the system's ICMP library, loaded from the system folder only.
#pragma once
#include <windows.h>
#include <ipexport.h>
#include <icmpapi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

// Echo data: 64 bytes of 0xAA.
inline constexpr WORD kEchoDataSize = 64;
inline constexpr unsigned char kEchoDataByte = 0xAA;
inline constexpr DWORD kDefaultPingTimeoutMs = 1000;

// What IcmpSendEcho needs for one reply: the system's reply record (its size differs between 32-
// and 64-bit processes), the echoed data and 8 bytes for an ICMP error.
constexpr DWORD echoReplyBufferSize(DWORD dataSize) {
  return static_cast<DWORD>(sizeof(ICMP_ECHO_REPLY)) + dataSize + 8;
}

struct IcmpFunctions {
  HANDLE(WINAPI* createFile)() = nullptr;
  BOOL(WINAPI* closeHandle)(HANDLE) = nullptr;
  DWORD(WINAPI* sendEcho)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD) = nullptr;
};

// Notes left in pingHost's out text.
inline constexpr char kIcmpMissingFunction[] = "Not exist need function in ICMP.DLL";
inline constexpr char kIcmpCannotOpen[] = "Unable to open ping service.";

// One echo to a dotted IPv4 address; the number of replies whose status is success (0 = none).
// A text that is not a dotted address gives 0 without loading or sending anything: host names
// are never resolved here. note (when given) is cleared, then names a missing function or an
// echo handle that could not be opened.
int pingHost(std::string_view address, DWORD timeoutMs = kDefaultPingTimeoutMs, std::string* note = nullptr);

// The same over given functions (tests pass their own).
int pingWith(const IcmpFunctions& icmp, std::string_view address, DWORD timeoutMs, std::string* note);

// Echo requests handed to the system by this process so far.
uint64_t echoRequestsSent();

}  // namespace sx
