// Addresses the program would contact by itself, with nobody asking at that moment: the banner
// image, the version check and its updater, the public-address echo, the notice board of the
// community preset. Each is a setting of its own, empty by default; while it is empty nothing is
// looked up or contacted, so a fresh settings file makes the program send nothing unasked.
#pragma once
#include <optional>
#include <string>

namespace sx {

class Settings;

enum class OwnAddress { Banner, Program, Updater, AddressEcho, NoticeBoard, Count };

// Section Config; key names per address.
inline constexpr char kOwnAddressSection[] = "Config";
const char* ownAddressKey(OwnAddress which);

// The configured address, or nothing when the key is absent or holds only blanks: then the caller
// contacts nothing.
std::optional<std::string> ownAddress(Settings& settings, OwnAddress which);

}  // namespace sx
