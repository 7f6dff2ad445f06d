// The server's status replies: reason phrases (typos and all, as clients compare them) and the
// Korean texts their bodies carry, and the two fixed pages of the web listing.
#pragma once
#include <string>
#include <string_view>

namespace sx {

// "OK" for 200 and 202, "Server Internal Error" for a code without a phrase of its own.
std::string_view reasonPhrase(int code);
// The body of a status reply; "오류: %d" for a code without a text of its own.
std::string statusBody(int code);

constexpr std::string_view kLoginDemandPage =
    "HTTP/1.0 401 Unauthorized\r\nContent-Type: text/html\r\nWWW-authenticate: basic realm=\"Sonarix HttpFS\"\r\n\r\n"
    "<HTML><HEAD><title>Sonarix HttpFS</title></HEAD><body>로그인을 해야합니다.</body></HTML>";
constexpr std::string_view kLogoutPage =
    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
    "<HTML><HEAD><title>Sonarix HttpFS</title></HEAD><body>로그아웃 되었습니다.</body></HTML>";

constexpr const char* kLoginDoneText = "성공적으로 로그인되었습니다";
constexpr const char* kRefreshBusyText = "지금 새로고침 처리중입니다";
constexpr const char* kKickBusyText = "지금 방송끊기 처리중입니다";
constexpr const char* kForbidBusyText = "지금 출입금지명단 등록중입니다";
constexpr const char* kChatBanFullText = "출입금지명단이 가득 찼습니다. 관리자에게 명단 정리를 부탁하세요";
constexpr const char* kServerFullText = "접속자가 너무 많습니다. 잠시 후에 다시 접속하세요";
constexpr const char* kChatNotReadyText = "서버에서 세이 방송방과 연결이 되어 있지 않습니다";

}  // namespace sx
