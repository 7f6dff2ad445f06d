// The status codes beyond HTTP's own that our client and server exchange: the results of a
// login and of the client's commands. Peers compare their reason phrases, typos and all.
#pragma once
#include <string_view>

namespace sx {

enum ProtocolStatus : int {
  kReplyNotRegistered = 480,  // no account of that id
  kReplyWrongPassword = 481,
  kReplyNotLoggedIn = 482,
  kReplyAlreadyLoggedIn = 483,
  kReplyOneFileAtATime = 487,  // the account is receiving a file already: wait for it
  kReplyBusy = 488,            // the server is still doing the same command for someone
  kReplyNotSupported = 489,    // the server has no broadcast set up for the command
  kReplyExpired = 491,         // the account's time is up
};

// The reason phrase of one of these codes; empty for any other code.
std::string_view protocolReason(int code);

}  // namespace sx
