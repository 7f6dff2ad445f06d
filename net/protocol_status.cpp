#include "net/protocol_status.h"

namespace sx {

std::string_view protocolReason(int code) {
  static const struct {
    int code;
    const char* reason;
  } kReasons[] = {
      {kReplyNotRegistered, "Not Registed"}, {kReplyWrongPassword, "Invalid Password"},
      {kReplyNotLoggedIn, "Not Logined"},    {kReplyAlreadyLoggedIn, "Already Logined"},
      {kReplyOneFileAtATime, "UserLimit"},   {kReplyBusy, "Internal Busy"},
      {kReplyNotSupported, "No Support"},    {kReplyExpired, "Expired License"},
  };
  for (const auto& entry : kReasons)
    if (entry.code == code) return entry.reason;
  return {};
}

}  // namespace sx
