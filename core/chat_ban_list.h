// The chat ban list: section "ForbidPerson" of the settings file, a numbered list of entries
// "id" or "id;reason" (only the id counts); the first missing or empty key ends it.
#pragma once
#include <string_view>

namespace sx {

class Settings;

inline constexpr char kChatBanSection[] = "ForbidPerson";

// The id of an entry: the text before the first ";", trimmed.
std::string_view chatBanId(std::string_view entry);

enum class ChatBanAdd {
  Added,
  AlreadyThere,  // an entry with the same id, case ignored
  Refused,       // a byte below 32 (a settings line must stay one line), or not written
  Full,          // the list holds limit entries already
};
inline constexpr int kDefaultChatBanLimit = 500;
// Adds entry at the end of the list unless its id is there already or the list is full; an empty
// text follows it.
ChatBanAdd addChatBan(Settings& settings, std::string_view entry, int limit = kDefaultChatBanLimit);

}  // namespace sx
