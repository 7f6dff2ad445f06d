#include "ftp/ftp_server_win.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/diagnostics.h"
#include "core/fsys.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "ftp/ftp_connections.h"
#include "ftp/ftp_listing.h"
#include "ftp/ftp_login_gate.h"
#include "ftp/ftp_names.h"
#include "ftp/ftp_replies.h"
#include "ftp/ftp_session.h"
#include "ftp/ftp_settings.h"
#include "ftp/ftp_transfer.h"
#include "ftp/ftp_writers.h"
#include "net/http_checks.h"
#include "net/internet_probe.h"
#include "net/winsock_win.h"
#include "serving/server_log.h"
#include "serving/server_messages.h"
#include "serving/server_settings.h"
#include "serving/session_registry.h"
#include "serving/user_store.h"

namespace sx {

namespace {

constexpr size_t kLineLimit = 10239;  // a control line

// What the server read from the settings file when it started; the threads read only this.
struct FtpSnapshot {
  FtpSettings settings;
  uint32_t bindAddress = 0;  // the servers' ServerBindAddress; 0 = every local address
  std::string greeting;
};

// The event a connection thread waits on beside its sockets: set by the server's stop, and by
// the session registry when the account is deleted or expires. Shared with every ender, so it
// is closed only once nothing can set it any more.
struct EndEvent {
  HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EndEvent() = default;
  EndEvent(const EndEvent&) = delete;
  EndEvent& operator=(const EndEvent&) = delete;
  ~EndEvent() {
    if (handle) CloseHandle(handle);
  }
  void set() const { SetEvent(handle); }
};

// One control connection, owned by its thread; the store sees its transfer counters (FtpMeter).
struct FtpConnection : FtpMeter {
  int id = 0;
  SOCKET control = kNoSocket;  // as accepted; the connection's thread owns it from its start
  WinListener passive;
  uint32_t clientAddress = 0;
  std::string clientText;
  int dataPort = 0;
  FtpSession session;
  std::shared_ptr<const FtpSnapshot> config;
  std::shared_ptr<const EndEvent> end;
};

struct FtpServer {
  std::mutex lock;  // started, the stop event and the listener's flag
  FtpConnections connections;
  std::unique_ptr<FtpLoginGate> logins;  // set before the listener starts
  FtpWriters writers;                    // the files uploads write now
  std::shared_ptr<const FtpSnapshot> config;  // set before the listener starts
  HANDLE stop = nullptr;  // the listener's; closed by the listener once the last connection has gone
  bool listenerRunning = false;
  bool started = false;
};

FtpServer& server() {
  static FtpServer s;
  return s;
}

void sendControl(WinSocket& control, std::string_view text) { sendWhole(control, text, kFtpDataWaitMs); }

class Transfer {
 public:
  Transfer(FtpConnection& connection, WinSocket& control, HANDLE stop)
      : c_(connection), control_(control), stop_(stop), meter_(connection) {}
  void run(FtpCommand command);

 private:
  WinSocket openPassive();
  WinSocket openData();
  FtpTransferEnd carry(WinSocket& data, FtpCommand command);

  FtpConnection& c_;
  WinSocket& control_;
  HANDLE stop_;
  FtpMeter& meter_;
};

WinSocket Transfer::openPassive() {
  const uint32_t start = GetTickCount();
  for (;;) {
    uint32_t address = 0;
    SOCKET accepted = c_.passive.acceptOne(&address);
    if (accepted != kNoSocket) {
      WinSocket data(accepted, StopWhen{{}, stop_});
      if (address == c_.clientAddress) return data;
      // Only the control connection's peer may take the data connection.
      debugLog("Now Hacking... Line%d\r\n", 768);
      continue;
    }
    const int error = lastSocketError();
    if (error != kWouldBlock && error != kConnectionReset) break;
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed >= kFtpDataWaitMs) break;
    if (c_.passive.wait(kFtpDataWaitMs - elapsed, stop_) != StreamWait::Ready) break;
  }
  return WinSocket();
}

WinSocket Transfer::openData() {
  if (c_.passive.isOpen()) return openPassive();
  if (c_.session.activePort == 0) return WinSocket();
  // Active mode goes to the control connection's peer, whatever host PORT named.
  return WinSocket::connect(c_.clientAddress, c_.session.activePort, StopWhen{{}, stop_}, kFtpDataWaitMs);
}

FtpTransferEnd Transfer::carry(WinSocket& data, FtpCommand command) {
  const FtpSession& session = c_.session;
  const int64_t restart = session.state == FtpState::RestartGiven ? session.restartOffset : -1;
  switch (command) {
    case FtpCommand::Nlst:
    case FtpCommand::List:
    case FtpCommand::Mlsd: {
      const FtpEntries entries = [this](const std::function<bool(const FolderEntry&)>& listed) {
        // A session with UTF-8 names reads the CP949 names of the folder in UTF-8.
        auto visit = [this, &listed](const FolderEntry& entry) {
          if (!c_.session.utf8Names) return listed(entry);
          FolderEntry named = entry;
          named.name = ftpNameToUtf8(entry.name);
          return listed(named);
        };
        if (!c_.session.target.empty()) {
          listFolder(c_.session.target, visit);
          return;
        }
        FolderEntry entry;
        for (int i = 0; programUsers().ftpShareEntry(c_.session.user, i, entry); ++i)
          if (!visit(entry)) break;
      };
      if (command == FtpCommand::Mlsd) return sendFtpFacts(data, meter_, entries);
      return sendFtpListing(data, meter_, entries, command == FtpCommand::Nlst);
    }
    case FtpCommand::Retr: {
      FtpTransferEnd end = sendFtpFile(data, meter_, session.target, restart);
      if (end.complete) writeServiceLog(session.user, c_.clientText, session.target);
      return end;
    }
    default: {
      // A new upload replaces the file only once it is whole; REST and APPE write into its bytes.
      FtpTransferEnd end = command == FtpCommand::Stor && restart < 0
                               ? receiveFtpUpload(data, meter_, session.target, ftpUploadName(session.target, c_.id))
                               : receiveFtpFile(data, meter_, session.target, command == FtpCommand::Appe, restart);
      if (end.receiveFailed) debugLog("FTPs recv() error #%d, line #%d\r\n", lastSocketError(), 676);
      return end;
    }
  }
}

void Transfer::run(FtpCommand command) {
  const bool upload = command == FtpCommand::Stor || command == FtpCommand::Appe;
  const FtpWriteClaim claim(server().writers, upload ? c_.session.target : std::string());
  if (upload && !claim.held()) {
    // Another upload writes this file: this one is refused with its data connection.
    c_.passive.close();
    c_.session.passiveOpen = false;
    sendControl(control_, kFtpFileBusy);
    return;
  }
  WinSocket data = openData();
  if (!data.isOpen()) {
    sendControl(control_, kFtpNoDataConnection);
    return;
  }
  sendControl(control_, kFtpOpening);
  const std::string reply = carry(data, command).reply;
  // The data connection ends before the final reply, so the client sees the whole file first.
  data.close();
  sendControl(control_, reply);
}

// The address PASV announces: the public one when it is known, else the control socket's own.
uint32_t passiveAddress(const WinSocket& control) {
  const std::string known = publicAddress();
  if (!known.empty()) {
    const uint32_t address = resolveHost(known);
    if (address != kUnresolved && address != 0) return address;
  }
  return control.local();
}

// Connections that reached the passive listener before this PASV belong to no command of it.
void discardQueued(WinListener& passive) {
  for (;;) {
    SOCKET queued = passive.acceptOne(nullptr);
    if (queued == kNoSocket) return;
    WinSocket discarded(queued);
  }
}

// One command line; false when the connection ends.
bool executeLine(FtpConnection& c, WinSocket& control, SessionHold& registered, std::string_view line) {
  HANDLE stop = c.end->handle;
  c.bytes = 0;
  c.speed = 0;
  c.progress = 0;
  c.timeLeft = 0;
  const FtpContext context{programUsers(), currentLocalTime(), c.clientText};
  const FtpStep step = executeFtpLine(c.session, context, line);
  server().connections.update(c.id, c.session.user, c.session.target, c.session.command);
  registered.follow(ftpLoggedIn(c.session) ? std::string_view(c.session.user) : std::string_view());
  switch (step.action) {
    case FtpAction::None: break;
    case FtpAction::Close:
      c.passive.close();
      sendControl(control, step.reply);
      return false;
    case FtpAction::DropPassive:
      c.passive.close();
      c.session.passiveOpen = false;
      break;
    case FtpAction::OpenPassive: {
      if (c.passive.isOpen()) discardQueued(c.passive);
      else c.passive = WinListener::open(c.config->bindAddress, c.dataPort);
      if (!c.passive.isOpen()) {
        sendControl(control, kFtpNoDataConnection);
        return true;
      }
      c.session.passiveOpen = true;
      if (step.transfer == FtpCommand::Epsv) {
        sendControl(control, ftpExtendedPassiveReply(c.dataPort));
        return true;
      }
      const uint32_t address = passiveAddress(control);
      const unsigned char* octets = reinterpret_cast<const unsigned char*>(&address);
      sendControl(control, ftpPassiveReply(octets, c.dataPort));
      return true;
    }
    case FtpAction::Transfer:
      Transfer(c, control, stop).run(step.transfer);
      endFtpTransfer(c.session);
      return true;
  }
  if (!step.reply.empty()) sendControl(control, step.reply);
  return true;
}

void serveConnection(FtpConnection& c, WinSocket& control, SessionHold& registered, FtpLoginTicket& waiting) {
  const uint32_t begun = GetTickCount();
  sendControl(control, c.config->greeting);
  if (!control.isOpen()) return;
  std::string pending;
  std::vector<char> buffer(kLineLimit);
  for (;;) {
    // Every whole line first, so commands sent just before a close are still executed.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (const size_t cr = line.find('\r'); cr != std::string::npos) line.resize(cr);
      if (!executeLine(c, control, registered, line)) return;
      waiting.follow(ftpLoggedIn(c.session));
    }
    if (pending.size() >= kLineLimit) pending.clear();  // an over-long line is dropped
    // Until its login a connection has only the login time, counted from its start.
    uint32_t wait = static_cast<uint32_t>(c.config->settings.idleTimeoutMs);
    if (!ftpLoggedIn(c.session)) {
      const uint32_t elapsed = GetTickCount() - begun;
      const uint32_t limit = static_cast<uint32_t>(c.config->settings.loginTimeoutMs);
      if (elapsed >= limit) break;
      wait = std::min(wait, limit - elapsed);
    }
    const Received got = control.receive(buffer.data(), kLineLimit - pending.size(), wait);
    if (got.kind == Received::Kind::Data) {
      pending.append(buffer.data(), got.count);
      continue;
    }
    // Idle too long, no login in time, or the server stops: the connection ends without a word.
    if (got.kind == Received::Kind::TimedOut) break;
    if (got.kind == Received::Kind::Failed) debugLog("FTPs recv() error #%d, line #%d\r\n", lastSocketError(), 1339);
    sendControl(control, kFtpClosingControl);
    break;
  }
}

void connectionThread(std::shared_ptr<FtpConnection> c) {
  {
    // Registered while logged in, so that deleting or expiring the account ends the connection.
    SessionHold registered(programSessions(), [end = c->end] { end->set(); });
    FtpLoginTicket waiting(*server().logins, c->clientAddress);
    WinSocket control(c->control, StopWhen{{}, c->end->handle});
    c->control = kNoSocket;  // owned by control from here
    serveConnection(*c, control, registered, waiting);
    c->passive.close();
  }
  server().connections.remove(c->id);
}

void refuse(SOCKET& socket) {
  WinSocket refused(socket);
  socket = kNoSocket;
  sendWhole(refused, kFtpBusy, 2000);
}

void admit(SOCKET socket, uint32_t address) {
  FtpServer& s = server();
  const FtpSettings& settings = s.config->settings;
  auto c = std::make_shared<FtpConnection>();
  auto end = std::make_shared<const EndEvent>();
  std::optional<FtpConnectionRecord> record;
  if (!s.logins->enter(address)) {
    refuse(socket);
    return;
  }
  if (acceptsConnections(runState()) && end->handle)
    record = s.connections.add(settings.maxConnections, settings.dataPortStart, settings.maxConnections, c,
                               [end] { end->set(); });
  if (!record) {
    s.logins->leave(address);
    refuse(socket);
    return;
  }
  c->id = record->id;
  c->dataPort = record->dataPort;
  c->control = socket;
  c->clientAddress = address;
  c->clientText = peerAddressText(socket);
  c->config = s.config;
  c->end = end;
  // A stop that came while the record was being added did not see it.
  if (WaitForSingleObject(s.stop, 0) == WAIT_OBJECT_0) end->set();
  try {
    std::thread(connectionThread, c).detach();
  } catch (const std::system_error&) {
    // No thread for this one: it is refused and gives its place back; the server goes on.
    s.connections.remove(c->id);
    s.logins->leave(address);
    refuse(c->control);
  }
}

void listenerThread() {
  FtpServer& s = server();
  {
    WinListener listener = WinListener::open(s.config->bindAddress, s.config->settings.controlPort);
    while (listener.wait(INFINITE, s.stop) == StreamWait::Ready) {
      for (;;) {
        uint32_t address = 0;
        SOCKET accepted = listener.acceptOne(&address);
        if (accepted == kNoSocket) {
          // A client that reset before its accept costs nothing; the listener goes on.
          const int error = lastSocketError();
          if (error != kWouldBlock && error != kConnectionReset)
            debugLog("FTPs accept() error #%d, line #%d\r\n", error, 1437);
          break;
        }
        admit(accepted, address);
      }
    }
  }
  // No connection is added once the listener has ended: the list only shrinks.
  while (!s.connections.empty()) Sleep(50);
  std::lock_guard<std::mutex> guard(s.lock);
  CloseHandle(s.stop);
  s.stop = nullptr;
  s.listenerRunning = false;
}

}  // namespace

void startFtpServer(Settings& settings) {
  FtpServer& s = server();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.started) return;
  s.started = true;
  auto config = std::make_shared<FtpSnapshot>();
  config->settings = loadFtpSettings(settings);
  // As the HTTP server: a named address that does not read is not widened to all of them.
  const std::string& bind = loadServerSettings(settings).bindAddress;
  if (!bind.empty() && !parseDottedAddress(bind, &config->bindAddress)) return;
  config->greeting = ftpGreeting(loadServerMessages(settings).serverMsg);
  s.logins = std::make_unique<FtpLoginGate>(config->settings.loginsPerAddress);
  s.config = std::move(config);
  s.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!s.stop) return;
  s.listenerRunning = true;
  std::thread(listenerThread).detach();
}

void stopFtpServer() {
  FtpServer& s = server();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.stop) SetEvent(s.stop);
  }
  s.connections.endAll();
}

bool ftpServerStopped() {
  FtpServer& s = server();
  bool listening = false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    listening = s.listenerRunning;
  }
  return !listening && s.connections.empty();
}

std::vector<FtpStatus> ftpConnectionStatus() {
  std::vector<FtpStatus> rows;
  for (const FtpConnectionRecord& r : server().connections.snapshot())
    rows.push_back({r.id, r.user, r.target, r.command, r.bytes, r.speed, r.progress, r.timeLeft});
  return rows;
}

}  // namespace sx
