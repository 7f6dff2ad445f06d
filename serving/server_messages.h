// The login and expiry messages of the servers: operator texts with an optional "%s" where the
// account's remaining days are put.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sx {

class Settings;

constexpr size_t kServerMessageLimit = 4095;
constexpr std::string_view kDefaultServerMsg = "Sonarix 파일서버에 오신 것을 환영합니다.";
constexpr std::string_view kDefaultExpiredLicenseMsg = "사용기한이 지나 접속할 수 없습니다. 관리자에게 문의하세요.";

struct ServerMessages {
  std::string serverMsg;          // ServerMsg: the answer of a login
  std::string expiredLicenseMsg;  // ExpiredLicenseMsg: the answer to an expired account
};

// Reads both from the Config group, "\n" (two characters) turned into CR LF.
ServerMessages loadServerMessages(Settings& settings);

// The message for an account with daysLeft (kNoExpiry without a limit). The template is text,
// never a format: only its first "%s" is replaced. None without a template.
std::optional<std::string> loginMessage(const std::string* templ, int daysLeft);

}  // namespace sx
