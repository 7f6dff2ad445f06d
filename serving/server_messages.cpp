/*
 * Reads the operator's message texts and fits an account's remaining days into them. The day text
 * goes in at the first "%s", or before or after the message when there is none.
 */
#include "serving/server_messages.h"

#include "core/format.h"
#include "core/settings.h"
#include "serving/user_list.h"

namespace sx {

namespace {

std::string readMessage(Settings& settings, std::string_view key, std::string_view fallback) {
  std::string raw(kServerMessageLimit + 1, '\0');
  size_t n = settings.readTextOr("Config", key, raw.data(), raw.size(), fallback);
  raw.resize(n);
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    // A backslash before any other character, or at the very end, is kept as it stands.
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

std::string withFirstReplaced(const std::string& text, std::string_view insert) {
  size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::string(insert) + text.substr(at + 2);
}

std::string daysText(int daysLeft) {
  if (daysLeft > 0) return formatString(80, "앞으로 %d일 사용 가능합니다.", daysLeft);
  if (daysLeft == 0) return "사용기한이 만료되었습니다.";
  // Widened before the sign is turned, because the lowest int has no positive counterpart. -3 is
  // shown as 3.
  return formatString(80, "사용기한이 만료된지 %d일이 경과하였습니다.", -static_cast<long long>(daysLeft));
}

}  // namespace

ServerMessages loadServerMessages(Settings& settings) {
  return {readMessage(settings, "ServerMsg", kDefaultServerMsg),
          readMessage(settings, "ExpiredLicenseMsg", kDefaultExpiredLicenseMsg)};
}

std::optional<std::string> loginMessage(const std::string* templ, int daysLeft) {
  if (!templ) return std::nullopt;
  // With 30 days or more, or no limit, the placeholder is just removed and no day text appears.
  if (daysLeft == kNoExpiry || daysLeft >= 30) return withFirstReplaced(*templ, "");
  std::string days = daysText(daysLeft);
  if (templ->find("%s") != std::string::npos) return withFirstReplaced(*templ, days);
  // Without a placeholder, 5 days left are told after the message, but 0 or fewer come first.
  if (daysLeft > 0) return *templ + "\r\n" + days;
  return days + "\r\n" + *templ;
}

}  // namespace sx
