/*
 * Looks up a status code in one table for both the reason phrase and the body text of a reply. The
 * two functions fall back separately, so a code can have a phrase of its own and still get the
 * generic body.
 */
#include "httpfs/replies.h"

namespace sx {

namespace {

struct Reply {
  int code;
  const char* reason;
  const char* body;
};

const Reply kReplies[] = {
    {200, "OK", "OK"},
    {202, "OK", kLoginDoneText},
    {400, "Bad Requst", "잘못된 HTTP요청입니다"},
    {401, "Not Allow Requst", "접근 권한이 없습니다"},
    {403, "Forbidden", "허용되지 않는 프로그램으로 접근했습니다"},
    {404, "Object Not Found", "파일을 찾을 수 없습니다"},
    {480, "Not Registed", "서버에 등록되어 있지 않습니다"},
    {481, "Invalid Password", "암호가 맞지 않습니다"},
    {482, "Not Logined", "먼저 로그인하세요"},
    {483, "Already Logined", "이미 로그인 되어있습니다"},
    {484, "No Reply Cast Server", "방송서버가 응답하지 않습니다"},
    {487, "UserLimit", "이미 받고 있는 파일이 있습니다"},
    {488, "Internal Busy", nullptr},  // each busy command gives its own text
    {489, "No Support", "서버에서 방송서버 세팅이 되어있지 않습니다"},
    {491, "Expired License", nullptr},  // the account's expiry message
};

const Reply* replyOf(int code) {
  for (const Reply& reply : kReplies)
    if (reply.code == code) return &reply;
  return nullptr;
}

}  // namespace

std::string_view reasonPhrase(int code) {
  const Reply* reply = replyOf(code);
  return reply ? reply->reason : "Server Internal Error";
}

std::string statusBody(int code) {
  const Reply* reply = replyOf(code);
  // A null body must take the fallback, as a std::string cannot be built from it: 488 gives "오류:
  // 488" although its phrase is "Internal Busy".
  return reply && reply->body ? reply->body : "오류: " + std::to_string(code);
}

}  // namespace sx
