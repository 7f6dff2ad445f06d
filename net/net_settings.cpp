/*
 * Ties the key names to the fields of NetSettings in one table; its numbers repeat the
 * initialisers in the header, so change both together.
 */
#include "net/net_settings.h"

namespace sx {

namespace {

using Row = SettingRow<NetSettings>;

const Row kRows[] = {
    {"AddressEchoHost", Row::Text{&NetSettings::addressEchoHost, 128}},
    {"AddressMask", Row::Number{&NetSettings::addressMask, 0x5A3C96E1}},
    {"AddressBase", Row::Number{&NetSettings::addressBase, 0x6D2B79F5}},
};

}  // namespace

std::span<const SettingRow<NetSettings>> netSettingsTable() { return kRows; }

NetSettings loadNetSettings(Settings& settings) { return loadSettingsTable<NetSettings>(settings, "Config", kRows); }

}  // namespace sx
