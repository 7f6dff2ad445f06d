// Korean texts for socket errors, as the user reads them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sx {

inline constexpr size_t kSocketErrorTextSize = 128;  // terminator included

// Socket error codes the texts tell apart (Windows Sockets numbering).
inline constexpr int kErrorWouldBlock = 10035;
inline constexpr int kErrorAddressInUse = 10048;
inline constexpr int kErrorTimedOut = 10060;
inline constexpr int kErrorRefused = 10061;
inline constexpr int kErrorHostNotFound = 11001;
inline constexpr int kErrorNoData = 11004;

// The text for code with label and number (a port). The label comes from outside (a host text)
// and is cut on a character boundary so the whole text fits in kSocketErrorTextSize - 1 bytes.
std::string socketErrorText(std::string_view label, int number, int code);

}  // namespace sx
