/*
 * Turns an OwnAddress into its settings key and reads it, folding an unknown enumerator, an absent
 * key and a blank value into one empty result.
 */
#include "net/own_addresses.h"

#include "core/settings.h"

namespace sx {

namespace {

constexpr const char* kKeys[] = {"BannerAddress", "ProgramAddress", "UpdaterAddress", "AddressEchoHost",
                                 "NoticeBoardAddress"};
// Catches an enumerator added without its key; the order of the two lists still has to match by
// hand.
static_assert(sizeof kKeys / sizeof kKeys[0] == static_cast<size_t>(OwnAddress::Count));

}  // namespace

const char* ownAddressKey(OwnAddress which) {
  const size_t i = static_cast<size_t>(which);
  return i < static_cast<size_t>(OwnAddress::Count) ? kKeys[i] : "";
}

std::optional<std::string> ownAddress(Settings& settings, OwnAddress which) {
  const char* key = ownAddressKey(which);
  if (!*key) return std::nullopt;
  std::optional<std::string> value = settings.value(kOwnAddressSection, key);
  if (!value || value->find_first_not_of(" \t") == std::string::npos) return std::nullopt;
  return value;
}

}  // namespace sx
