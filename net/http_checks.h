// Decisions of the probing client operations: whether a remote file differs from the local
// copy, and whether an address-echo page gave an address.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_head.h"

namespace sx {

class Settings;

struct LocalFileFacts {
  uint64_t size = 0;
  uint64_t lastWrite = 0;  // file time, UTC
};

// False unless status is 200 and the local file exists; then true unless the sizes are equal
// and the times, in whole seconds, differ by less than 2.
bool remoteCopyDiffers(int status, const HttpHead& head, const std::optional<LocalFileFacts>& local);

// Size and last write of a local file; none when it is not there (or is a folder).
std::optional<LocalFileFacts> localFileFacts(std::string_view path);

// The echoed body, blanks and line ends around it removed, when it is a dotted IPv4 address.
bool acceptEchoedAddress(std::string_view body, std::string& address);

// The address-echo page's host (setting AddressEchoHost, net_settings.h). Empty by default:
// nothing is contacted until the user sets it. Its path is fixed.
inline constexpr char kAddressEchoPath[] = "GETIP.PHP";
inline constexpr size_t kPublicAddressSize = 20;  // 19 characters and the terminator
std::string addressEchoHost(Settings& settings);

// The computer's own public address as dotted text (empty until it was learnt).
std::string publicAddress();
void setPublicAddress(std::string_view address);

}  // namespace sx
