// The socket layer's and HTTP client's settings of the "Config" group.
#pragma once
#include <span>
#include <string>

#include "core/settings_table.h"

namespace sx {

struct NetSettings {
  std::string addressEchoHost;    // AddressEchoHost: "host[:port]" of the address-echo page; empty = none
  int addressMask = 0x5A3C96E1;   // AddressMask: of the obscured address number
  int addressBase = 0x6D2B79F5;   // AddressBase: the constant it is subtracted from
};

std::span<const SettingRow<NetSettings>> netSettingsTable();
NetSettings loadNetSettings(Settings& settings);

}  // namespace sx
