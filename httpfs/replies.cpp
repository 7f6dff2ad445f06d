#include "httpfs/replies.h"

#include "net/protocol_status.h"

namespace sx {

namespace {

struct Reply {
  int code;
  const char* reason;  // none for the codes of net/protocol_status.h: the protocol names them
  const char* body;
};

const Reply kReplies[] = {
    {200, "OK", "OK"},
    {202, "OK", kLoginDoneText},
    {400, "Bad Requst", "잘못된 HTTP요청입니다"},
    {401, "Not Allow Requst", "접근 권한이 없습니다"},
    {403, "Forbidden", "허용되지 않는 프로그램으로 접근했습니다"},
    {404, "Object Not Found", "파일을 찾을 수 없습니다"},
    {kReplyNotRegistered, nullptr, "서버에 등록되어 있지 않습니다"},
    {kReplyWrongPassword, nullptr, "암호가 맞지 않습니다"},
    {kReplyNotLoggedIn, nullptr, "먼저 로그인하세요"},
    {kReplyAlreadyLoggedIn, nullptr, "이미 로그인 되어있습니다"},
    {484, "No Reply Cast Server", "방송서버가 응답하지 않습니다"},
    {kReplyOneFileAtATime, nullptr, "이미 받고 있는 파일이 있습니다"},
    {kReplyBusy, nullptr, nullptr},  // each busy command gives its own text
    {kReplyNotSupported, nullptr, "서버에서 방송서버 세팅이 되어있지 않습니다"},
    {kReplyExpired, nullptr, nullptr},  // the account's expiry message
};

const Reply* replyOf(int code) {
  for (const Reply& reply : kReplies)
    if (reply.code == code) return &reply;
  return nullptr;
}

}  // namespace

std::string_view reasonPhrase(int code) {
  const Reply* reply = replyOf(code);
  if (!reply) return "Server Internal Error";
  return reply->reason ? std::string_view(reply->reason) : protocolReason(code);
}

std::string statusBody(int code) {
  const Reply* reply = replyOf(code);
  // A null body must take the fallback, as a std::string cannot be built from it: 488 gives "오류:
  // 488" although its phrase is "Internal Busy".
  return reply && reply->body ? reply->body : "오류: " + std::to_string(code);
}

}  // namespace sx
