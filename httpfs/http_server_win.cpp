#include "httpfs/http_server_win.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "core/command_ids.h"
#include "core/cp949.h"
#include "core/data_folders.h"
#include "core/file_extension.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "core/shell_win.h"
#include "core/time_text.h"
#include "core/wintext_win.h"
#include "httpfs/connection_gate.h"
#include "httpfs/connection_store.h"
#include "httpfs/default_site.h"
#include "httpfs/file_sender_win.h"
#include "httpfs/http_session.h"
#include "httpfs/playlists.h"
#include "httpfs/replies.h"
#include "httpfs/request_head.h"
#include "httpfs/response_header.h"
#include "httpfs/serve_rules.h"
#include "net/http_date.h"
#include "net/internet_probe.h"
#include "net/power_off.h"
#include "net/winsock_win.h"
#include "serving/server_log.h"
#include "serving/server_messages.h"
#include "serving/server_settings.h"
#include "serving/session_registry.h"
#include "serving/user_store.h"

namespace sx {
namespace {

constexpr size_t kReceiveLimit = 99999;
constexpr uint32_t kReceiveTimeoutMs = 10000;
constexpr int kBodyLimit = 100000;
constexpr size_t kChunkBytes = 100000;    // file data read and sent at a time
constexpr size_t kMostChunkBytes = 4 << 20;  // for a client that takes it as fast
constexpr char kPageTypeForTools[] = "text/html; charset=cp949";

struct ServerState {
  SOCKET listener = kNoSocket;
  HWND window = nullptr;
  HttpServerSnapshot snapshot;  // read by the connection threads, fixed while the server runs
  std::unique_ptr<ConnectionStore> connections;
  // The budget all unthrottled-by-connection downloads share.
  SendBudget budget;
  std::atomic<int> activeTransfers{0};
  bool recordsShown = false;  // the administration window lists them (interface thread only)
  ConnectionGate gate;        // the caps on connections served at once
  // Connections past a cap that got the busy reply: closed a moment later, so that the request
  // they sent meanwhile is read and does not reset the reply away (interface thread only).
  struct TurnedAway {
    SOCKET socket;
    DWORD since;
  };
  std::vector<TurnedAway> turnedAway;
};

constexpr DWORD kTurnedAwayMs = 1000;
constexpr size_t kMostTurnedAway = 1024;

ServerState& server() {
  static ServerState state;
  return state;
}

std::string httpDateNow() { return formatHttpDate(calendarOfFileTime(currentFileTime())); }

// What the client sent so far, read and dropped (a bounded number of reads).
void dropReceived(SOCKET socket) {
  char dropped[4096];
  for (int i = 0; i < 16 && receiveOnce(socket, dropped, sizeof dropped) > 0; ++i) {
  }
}

// Closes the turned-away connections of at least kTurnedAwayMs (all of them when all is set).
void closeTurnedAway(bool all) {
  std::vector<ServerState::TurnedAway>& list = server().turnedAway;
  const DWORD now = GetTickCount();
  std::erase_if(list, [&](ServerState::TurnedAway& t) {
    if (!all && now - t.since < kTurnedAwayMs) return false;
    dropReceived(t.socket);
    closeSocketIfOpen(t.socket);
    return true;
  });
}

// The busy reply without a thread: the socket is non-blocking, the few bytes fit its buffer.
void turnAway(SOCKET socket) {
  if (server().turnedAway.size() >= kMostTurnedAway) closeTurnedAway(true);
  setNonBlocking(socket, true);
  dropReceived(socket);
  const std::string reply = serverFullReply(httpDateNow());
  sendOnce(socket, reply.data(), static_cast<int>(reply.size()));
  shutdownSends(socket);
  server().turnedAway.push_back({socket, GetTickCount()});
}



// What the shell does for a request once its answer went out.
void carryOutShell(ShellRequest request) {
  switch (request) {
    case ShellRequest::Refresh:
      PostMessageW(server().window, WM_COMMAND, CMD_AUTO_REFRESH, 0);
      return;
    case ShellRequest::ChatBanList:
      PostMessageW(server().window, WM_COMMAND, CMD_CHAT_BAN_LIST, 0);
      return;
    case ShellRequest::Reboot:
      exitWindowsWithPrivilege(EWX_REBOOT);
      return;
    case ShellRequest::None:
      return;
  }
}

// One connection's requests, one after another while the client asks to keep it open: receives
// each head and body, asks the portable session for the answer and carries it out.
class Session {
 public:
  Session(std::shared_ptr<HttpConnection> connection, ConnectionStore& store)
      : record_(connection),
        c_(*connection),
        store_(store),
        // The forced close ends every wait at its next look; a transfer also ends on its abort.
        conn_(static_cast<SOCKET>(connection->socket), StopWhen{[] { return runState().forceCloseConnections.load(); }}) {}

  void run() {
    while (serveOne() && keepAlive_ && !runState().forceCloseConnections) {
    }
    conn_.close();
    if (store_.countActiveDownloads() == 0) {
      server().budget.sent = 0;
      server().budget.start = 0;
    }
  }

 private:
  HttpContext context() { return {server().snapshot, programUsers(), programSettings(), store_, c_, currentLocalTime()}; }

  // False when the connection is to end without an answer.
  bool serveOne() {
    head_ = RequestHead{};
    body_.clear();
    c_.status = kStatusWaiting;
    std::string received = std::move(pending_);
    pending_.clear();
    if (!receiveHead(received)) {
      c_.status = kStatusClosed;
      return false;
    }
    head_ = parseRequestHead(received, server().snapshot.port);
    keepAlive_ = head_.keepAlive;
    store_.setFilePath(c_, head_.path);
    if (head_.error != HeadError::None) {
      carryOut(statusAnswer(400, server().snapshot, kNoExpiry));
      return true;
    }
    if (!head_.authorization.empty()) {
      HttpContext x = context();
      basicLogin(head_, x);
    }
    if (!receiveBody(received)) {
      c_.status = kStatusClosed;
      return false;
    }
    c_.status = kStatusProcessing;
    HttpContext x = context();
    carryOut(answerRequest(head_, body_, x));
    return true;
  }

  // Until the empty line that ends the head, within the buffer and 10 s.
  bool receiveHead(std::string& received) {
    const DWORD start = GetTickCount();
    char piece[8192];
    while (received.size() < kReceiveLimit && !headComplete(received)) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= kReceiveTimeoutMs) break;
      const size_t room = std::min(sizeof piece, kReceiveLimit - received.size());
      const Received got = conn_.receive(piece, room, kReceiveTimeoutMs - spent);
      if (got.kind != Received::Kind::Data) break;
      received.append(piece, got.count);
    }
    return !received.empty();
  }

  // The body; what follows it in the received bytes is the next request of a kept connection.
  bool receiveBody(const std::string& received) {
    const size_t start = std::min(head_.bodyStart, received.size());
    if (head_.contentLength < 1 || head_.contentLength > kBodyLimit) {
      pending_ = received.substr(start);
      return true;
    }
    const size_t length = static_cast<size_t>(head_.contentLength);
    body_ = received.substr(start, length);
    if (received.size() - start > length) pending_ = received.substr(start + length);
    char piece[8192];
    while (body_.size() < length) {
      const Received got = conn_.receive(piece, std::min(sizeof piece, length - body_.size()), kReceiveTimeoutMs);
      if (got.kind != Received::Kind::Data) return false;
      body_.append(piece, got.count);
    }
    const size_t cr = body_.find('\r');
    if (cr != std::string::npos) body_.resize(cr);
    return true;
  }

  bool sendBytes(std::string_view bytes) {
    if (sendWhole(conn_, bytes, kSendStallMs) == StreamEnd::Done) return true;
    c_.status = kStatusClosed;
    keepAlive_ = false;
    return false;
  }

  void carryOut(const HttpAnswer& answer) {
    if (answer.kind == HttpAnswer::Kind::File) {
      sendFile(answer);
    } else {
      const bool sent = answer.kind == HttpAnswer::Kind::Raw ? sendAnswer(answer.body) : sendPage(answer);
      if (sent || answer.statusEvenIfUnsent) c_.status = answer.status;
    }
    carryOutShell(answer.shell);
  }

  // Standard clients learn that the server closes and where to log in; our peers' answers stay
  // as they always were.
  bool standardClient() const { return !head_.userAgent.starts_with("Sonarix"); }
  bool closesAfter() const { return standardClient() && !keepAlive_; }

  // A HEAD request gets the head of the answer only.
  bool sendAnswer(std::string_view text) {
    if (head_.headOnly) {
      const size_t end = text.find("\r\n\r\n");
      if (end != std::string_view::npos) text = text.substr(0, end + 4);
    }
    return sendBytes(text);
  }

  bool sendPage(const HttpAnswer& answer) {
    ResponseHeader header;
    header.closes = closesAfter();
    header.asksLogin = answer.code == 401 && standardClient();
    header.code = answer.code;
    header.reason = answer.reason.empty() ? reasonPhrase(answer.code) : std::string_view(answer.reason);
    const std::string date = httpDateNow();
    header.date = date;
    // Browsers take the page's own euc-kr line when they do not know this label, and wget and
    // other tools read the code page from it: both then get every CP949 character, 똠 included.
    header.contentType = answer.contentType.empty() && standardClient() ? std::string_view(kPageTypeForTools)
                                                                          : std::string_view(answer.contentType);
    header.body = answer.body;
    header.userAgent = head_.userAgent;
    return sendAnswer(buildResponse(header));
  }

  void sendFile(const HttpAnswer& answer) {
    const std::string& path = answer.path;
    store_.setFilePath(c_, path);
    File file;
    const std::optional<FileEntryFacts> facts = fileEntryFacts(path);
    if (!facts || !file.open(path, File::Mode::Read).ok()) {
      carryOut(missingFileAnswer(head_, context(), answer));
      return;
    }
    c_.status = answer.play ? kStatusSendingPlay : kStatusSendingDownload;
    const DWORD start = GetTickCount();
    if (server().budget.start == 0) server().budget.start = start == 0 ? 1 : start;
    const RangePlan plan = planRange(head_.rangeStart, head_.range, facts->size, head_.userAgent);
    const HttpServerSnapshot& snapshot = server().snapshot;

    ResponseHeader header;
    header.code = plan.code;
    header.reason = plan.code == 206   ? std::string_view("Partial Content")
                    : plan.code == 416 ? std::string_view("Requested Range Not Satisfiable")
                                       : reasonPhrase(plan.code);
    header.closes = closesAfter();
    const std::string date = httpDateNow();
    const std::string modified = formatHttpDate(calendarOfFileTime(facts->writeTime));
    const std::string stamp = timeText(currentLocalTime());
    const std::string song = equalsNoCase(extensionOf(path), "mp3") ? songTitleOf(path) : std::string();
    header.date = date;
    header.filePath = path;
    header.contentType = answer.contentType;
    header.isFile = true;
    header.length = plan.length;
    header.lastModified = modified;
    header.attributes = facts->attributes;
    header.range = plan.range;
    header.userAgent = head_.userAgent;
    header.viewMini = answer.viewMini;
    header.serverSign = snapshot.serverSign;
    header.songName = song;
    header.icyUrl = snapshot.icyUrl;
    header.localStamp = stamp;
    if (!sendAnswer(buildResponse(header))) return;
    if (plan.length == 0 || head_.headOnly) {
      c_.status = kStatusSent;
      return;
    }
    ++server().activeTransfers;
    // Removing the account ends the transfer; the ender may run after the record is gone.
    SessionHold session(programSessions(), [record = record_] {
      if (const std::shared_ptr<HttpConnection> connection = record.lock()) connection->abort = true;
    });
    session.follow(store_.userId(c_));
    FileSend send;
    send.file = &file;
    send.store = &store_;
    send.plan.position = plan.offset;
    send.plan.size = plan.offset + plan.length;  // a closed range ends before the file does
    send.plan.start = start;
    send.plan.play = answer.play;
    send.plan.globalLimit = snapshot.limitUpSpeed;
    send.plan.budget = &server().budget;
    send.plan.firstChunk = kChunkBytes;
    send.plan.mostChunk = kMostChunkBytes;
    const int ended = sendFileBody(c_, conn_, send, chunk_);
    --server().activeTransfers;
    c_.status = ended;
    if (ended == kStatusSent) powerOff().transferFinished();
    if (ended == kStatusSent && logsTransfer(answer, snapshot, facts->size, c_.rate)) writeLog(answer);
    if (ended != kStatusSent) keepAlive_ = false;
  }

  void writeLog(const HttpAnswer& answer) {
    const std::string user = store_.userId(c_);
    ServerLogEntry entry;
    entry.time = currentLocalTime();
    entry.userId = user;
    entry.cedingUserId = answer.cedingId;
    entry.address = c_.clientAddress;
    entry.play = answer.play;
    entry.path = answer.path;
    appendServerLog(entry);
  }

  std::weak_ptr<HttpConnection> record_;
  HttpConnection& c_;
  ConnectionStore& store_;
  WinSocket conn_;
  RequestHead head_;
  std::string body_;
  std::string pending_;  // bytes of the next request that came with this one
  std::vector<char> chunk_;  // the file data buffer, kept for the connection's later requests
  bool keepAlive_ = false;
};

void serveConnection(std::shared_ptr<HttpConnection> connection, ConnectionStore* store, ConnectionPass pass) {
  connection->running = true;
  Session(connection, *store).run();
  pass.release();
  connection->running = false;
  --runState().activeTransferThreads;
}

}  // namespace

bool startHttpServer(const HttpServerStart& start) {
  ServerState& s = server();
  if (s.listener != kNoSocket) return false;
  Settings& settings = programSettings();
  const ServerSettings& config = serverSettings();
  s.window = start.window;
  HttpServerSnapshot& snapshot = s.snapshot;
  snapshot.port = start.port;
  snapshot.listBuildRunning = start.listBuildRunning;
  snapshot.chatWindowPicked = start.chatWindowPicked;
  snapshot.webPlayFolder = dataBaseFolder(config.webPlayFolder);
  snapshot.webHostingFolder = dataBaseFolder(config.webHostingFolder);
  // A copy of the program alone still serves pages: the missing default files are written out.
  writeMissingSiteFiles(snapshot.webHostingFolder);
  const std::string exe = executablePath();
  snapshot.exeFolder = exe.substr(0, exe.rfind('\\') + 1);
  snapshot.serverSign = config.serverSign;
  snapshot.icyUrl = config.icyUrl;
  snapshot.messages = loadServerMessages(settings);
  snapshot.limitUpSpeed = config.limitUpSpeed;
  snapshot.makeLog = config.makeDownloadLog != 0;
  snapshot.deleteUploadOk = config.deleteUploadOk != 0;
  snapshot.chatBanLimit = config.chatBanLimit;
  snapshot.anyPlayer = config.anyPlayer != 0;
  s.gate.setCaps({config.mostConnections, config.mostConnectionsPerAddress});
  if (!s.connections) s.connections = std::make_unique<ConnectionStore>();
  // Every local address unless the operator names one (the demo keeps to loopback); a named
  // address that does not read is not widened to all of them.
  uint32_t address = 0;
  if (!config.bindAddress.empty() && !parseDottedAddress(config.bindAddress, &address)) return false;
  s.listener = openListener(start.window, address, start.port, start.acceptMessage);
  return s.listener != kNoSocket;
}

void stopHttpServer() {
  closeSocketIfOpen(server().listener);
  closeTurnedAway(true);
}

bool httpServerRunning() { return server().listener != kNoSocket; }

// Null until a start has got as far as making the store; after a stop it still returns the store.
ConnectionStore* httpConnections() { return server().connections.get(); }

void acceptHttpConnection() {
  ServerState& s = server();
  if (s.listener == kNoSocket || !s.connections) return;
  closeTurnedAway(false);
  SOCKET socket = acceptBlocking(s.listener);
  if (socket == kNoSocket) return;
  if (!acceptsConnections(runState())) {
    closeSocketIfOpen(socket);
    return;
  }
  const std::string address = peerAddressText(socket);
  // Each served connection holds a thread and its buffers: past the caps, the busy reply.
  ConnectionPass pass = s.gate.enter(address);
  if (!pass.held()) {
    turnAway(socket);
    return;
  }
  std::shared_ptr<HttpConnection> connection = s.connections->add(static_cast<std::uintptr_t>(socket), address);
  connection->running = true;
  ++runState().activeTransferThreads;
  try {
    std::thread(serveConnection, connection, s.connections.get(), std::move(pass)).detach();
  } catch (const std::system_error&) {
    // No thread for it (out of memory or handles): only this connection is refused.
    closeSocketIfOpen(socket);
    connection->status = kStatusClosed;
    connection->running = false;
    --runState().activeTransferThreads;
  }
}

void purgeHttpConnections(bool force) {
  // Ended records are kept only for a window that shows them; without one they would pile up
  // and slow every look at the list.
  const bool shown = server().recordsShown;
  closeTurnedAway(false);
  if (ConnectionStore* store = httpConnections()) store->purge(force || !shown, server().snapshot.deleteUploadOk);
}

void showHttpConnections(bool shown) { server().recordsShown = shown; }

}  // namespace sx
