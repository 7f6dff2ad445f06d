// The start-up connectivity probe: a few resolver addresses are pinged in turn and the first that
// answers means the program runs online. The decision is portable; the echo itself is passed in.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class Settings;

// Set by the probe at start-up and by the waiting dialog; read wherever online-only work starts.
extern std::atomic<bool> internetAvailable;

// A dotted IPv4 address "a.b.c.d" (decimal, 0..255, no leading zeros, nothing around it) in
// network order (first octet in the first byte). The any and broadcast addresses are no targets
// and do not parse. Names are never accepted here: the probe must not resolve anything.
bool parseDottedAddress(std::string_view text, uint32_t* address);

// Number of echo replies from the address (0 = none).
using PingFunction = std::function<int(std::string_view address)>;

// Where the probe addresses live: section Config, keys ProbeAddress1 .. ProbeAddress4.
inline constexpr int kProbeAddressCount = 4;
inline constexpr char kProbeSection[] = "Config";
std::string probeAddressKey(int index);  // index 0 .. kProbeAddressCount-1
// Public resolvers of two providers: the second of each, then the first of each.
extern const char* const kDefaultProbeAddresses[kProbeAddressCount];

// The configured addresses in probe order. An absent key gives its default; a key that is present
// is used as it is, so an empty or unparseable value takes that slot out of the probe.
std::vector<std::string> probeAddresses(Settings& settings);

// Index of the first address that answers ping, or -1. Addresses that do not parse are passed
// over without calling ping; nothing is pinged after the first answer.
int firstAnsweringAddress(const std::vector<std::string>& addresses, const PingFunction& ping);

// Sets internetAvailable to whether some address answered, and returns it.
bool probeInternet(const std::vector<std::string>& addresses, const PingFunction& ping);

}  // namespace sx
