// The start-up connectivity probe. Addresses the user configured are pinged in turn and the first
// that answers means the program runs online; with none configured the system is asked whether it
// is connected, and nothing is sent. The decision is portable; the echo and the system's answer
// are passed in.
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
// The system's own view of whether the computer is connected; asking it sends nothing.
using ConnectedFunction = std::function<bool()>;

// Where the probe addresses live: section Config, keys ProbeAddress1 .. ProbeAddress4.
inline constexpr int kProbeAddressCount = 4;
inline constexpr char kProbeSection[] = "Config";
std::string probeAddressKey(int index);  // index 0 .. kProbeAddressCount-1

// The configured addresses in probe order, each as it is written; absent and empty keys are left
// out. There are no built-in addresses: a fresh settings file gives none.
std::vector<std::string> probeAddresses(Settings& settings);

// Index of the first address that answers ping, or -1. Addresses that do not parse are passed
// over without calling ping; nothing is pinged after the first answer.
int firstAnsweringAddress(const std::vector<std::string>& addresses, const PingFunction& ping);

// One check: with configured addresses, whether one of them answers (an unparseable one cannot,
// so "none" makes a probe that fails by construction); without, the system's answer.
bool connectivityFound(const std::vector<std::string>& addresses, const PingFunction& ping,
                       const ConnectedFunction& systemConnected);

// Sets internetAvailable to the outcome of connectivityFound, and returns it.
bool probeInternet(const std::vector<std::string>& addresses, const PingFunction& ping,
                   const ConnectedFunction& systemConnected);

}  // namespace sx
