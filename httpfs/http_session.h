// What one request of a connection gets, decided without sockets. The Windows side receives the
// head and the body, asks answerRequest, and carries the answer out: it sends the page, streams
// the file, and hands the shell request on once the answer has gone.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/time_text.h"
#include "httpfs/request_head.h"
#include "serving/server_messages.h"

namespace sx {

class ConnectionStore;
class Settings;
class UserStore;
struct HttpConnection;

// What the connection threads read of the server, fixed while it runs. Folders end with "\".
struct HttpServerSnapshot {
  int port = 80;
  std::string webPlayFolder, webHostingFolder, exeFolder, icyUrl, serverSign;
  ServerMessages messages;
  int limitUpSpeed = 0;
  bool makeLog = false;
  bool deleteUploadOk = false;
  int chatBanLimit = 500;
  bool anyPlayer = false;  // every player program streams the play lists' addresses, not Winamp alone
  const std::atomic<bool>* listBuildRunning = nullptr;  // "RefreshDrive.cmd" answers busy while set
  std::function<bool()> chatWindowPicked;               // "ForbidPerson.cmd" needs a chat window
};

struct HttpContext {
  const HttpServerSnapshot& server;
  UserStore& users;
  Settings& settings;  // the group locations, the chat ban list, saved passwords
  ConnectionStore& connections;
  HttpConnection& connection;
  CalendarTime now;  // local
};

// What the shell does for a request once its answer is sent.
enum class ShellRequest { None, Refresh, ChatBanList, Reboot };

struct HttpAnswer {
  enum class Kind {
    Page,  // a head built around body
    Raw,   // body is the whole answer as it goes out
    File,  // path streamed with its own head
  };
  Kind kind = Kind::Page;
  int code = 200;
  std::string reason;       // empty: the code's own phrase
  std::string contentType;  // empty: "text/html"
  std::string body;
  // The connection's status once the answer went out, and whether it holds when sending failed
  // (otherwise the connection counts as closed).
  int status = 0;
  bool statusEvenIfUnsent = false;

  // A file: its real path and how it goes out (contentType empty: by its name and the client).
  std::string path;
  bool play = false;
  bool web = false;  // a public or listing branch: small files are not logged
  int viewMini = 1;
  std::string cedingId;  // the log line's
  // The group's share list for our own client: the one file of the program's own that goes out.
  bool shareList = false;

  ShellRequest shell = ShellRequest::None;
};

// A browser's basic authentication: only sets the login address the listing looks for.
void basicLogin(const RequestHead& head, HttpContext& context);

// The answer to a parsed head (without a head error) and its body. No file answer names one of
// the program's own files (programOwnFile) but the share list.
HttpAnswer answerRequest(const RequestHead& head, std::string_view body, HttpContext& context);

// A status reply with its Korean body; 202 is the login answer with the server's message.
HttpAnswer statusAnswer(int code, const HttpServerSnapshot& server, int daysLeft);

// A file the answer named that cannot be opened: the hosting folder's play lists stand in for
// their list files, everything else is 404.
HttpAnswer missingFileAnswer(const RequestHead& head, const HttpContext& context, const HttpAnswer& file);

// Whether a sent file gets a server log line: play streams slower than the log rate and small
// public files do not.
bool logsTransfer(const HttpAnswer& file, const HttpServerSnapshot& server, uint64_t size, int rate);

}  // namespace sx
