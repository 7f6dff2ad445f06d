/*
 * Appends to the numbered ban list: addChatBan walks the entries to the first empty one, comparing
 * ids, and the index reached is both the list's length and the place to write.
 */
#include "core/chat_ban_list.h"

#include <algorithm>

#include "core/cp949.h"
#include "core/settings.h"
#include "core/strings.h"

namespace sx {

// Without a ";" the whole entry is the id.
std::string_view chatBanId(std::string_view entry) { return trimmed(entry.substr(0, entry.find(';'))); }

ChatBanAdd addChatBan(Settings& settings, std::string_view entry, int limit) {
  if (std::any_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }))
    return ChatBanAdd::Refused;
  const std::string_view id = chatBanId(entry);
  char known[512];
  int index = 0;
  for (; settings.readTextAt(kChatBanSection, index, known, sizeof known) > 0; ++index)
    if (equalsNoCase(chatBanId(known), id)) return ChatBanAdd::AlreadyThere;
  // Every addition rewrites the whole settings file: the list may not grow it without end.
  if (index >= limit) return ChatBanAdd::Full;
  // The empty text ends the list here even if older keys follow.
  if (!settings.writeTextAt(kChatBanSection, index, entry) || !settings.writeTextAt(kChatBanSection, index + 1, ""))
    return ChatBanAdd::Refused;
  return ChatBanAdd::Added;
}

}  // namespace sx
