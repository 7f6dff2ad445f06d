#include "ftp/ftp_server_win.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/diagnostics.h"
#include "core/fsys.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "ftp/ftp_listing.h"
#include "ftp/ftp_replies.h"
#include "ftp/ftp_session.h"
#include "ftp/ftp_settings.h"
#include "ftp/ftp_transfer.h"
#include "net/http_checks.h"
#include "net/internet_probe.h"
#include "net/winsock_win.h"
#include "serving/server_log.h"
#include "serving/server_messages.h"
#include "serving/server_settings.h"
#include "serving/user_store.h"

namespace sx {

namespace {

constexpr size_t kLineLimit = 10239;  // a control line

struct FtpConnection {
  SOCKET control = kNoSocket;  // as accepted; the connection's thread owns it from its start
  WinListener passive;
  uint32_t clientAddress = 0;
  std::string clientText;
  int dataPort = 0;
  FtpSession session;
  // What the status rows show of the session, written under the server's lock.
  std::string shownUser, shownTarget;
  FtpCommand shownCommand = FtpCommand::Noop;
  // Progress of the last transfer, read by the status rows without the lock.
  std::atomic<uint32_t> bytes{0}, speed{0}, progress{0}, timeLeft{0};
};

struct FtpServer {
  std::mutex lock;  // the list, its count and the data ports
  std::list<std::unique_ptr<FtpConnection>> connections;
  FtpSettings settings;
  uint32_t bindAddress = 0;  // the servers' ServerBindAddress; 0 = every local address
  std::string greeting;
  HANDLE stop = nullptr;  // kept until the last connection thread has ended
  bool listenerRunning = false;
  bool started = false;
};

FtpServer& server() {
  static FtpServer s;
  return s;
}

std::string serverLogPath() {
  std::string path = executablePath();
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('\\');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".LOG";
}

void sendControl(WinSocket& control, std::string_view text) { sendWhole(control, text, kFtpDataWaitMs); }

class Transfer {
 public:
  Transfer(FtpConnection& connection, WinSocket& control, HANDLE stop)
      : c_(connection), control_(control), stop_(stop), meter_{c_.bytes, c_.speed, c_.progress, c_.timeLeft} {}
  void run(FtpCommand command);

 private:
  WinSocket openPassive();
  WinSocket openData();
  FtpTransferEnd carry(WinSocket& data, FtpCommand command);

  FtpConnection& c_;
  WinSocket& control_;
  HANDLE stop_;
  FtpMeter meter_;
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
    case FtpCommand::List: {
      const FtpEntries entries = [this](const std::function<bool(const FolderEntry&)>& visit) {
        if (!c_.session.target.empty()) {
          listFolder(c_.session.target, visit);
          return;
        }
        FolderEntry entry;
        for (int i = 0; programUsers().ftpShareEntry(c_.session.user, i, entry); ++i)
          if (!visit(entry)) break;
      };
      return sendFtpListing(data, meter_, entries, command == FtpCommand::Nlst);
    }
    case FtpCommand::Retr: {
      FtpTransferEnd end = sendFtpFile(data, meter_, session.target, restart);
      if (end.complete) writeServiceLog(serverLogPath(), session.user, c_.clientText, session.target);
      return end;
    }
    default: {
      FtpTransferEnd end = receiveFtpFile(data, meter_, session.target, command == FtpCommand::Appe, restart);
      if (end.receiveFailed) debugLog("FTPs recv() error #%d, line #%d\r\n", lastSocketError(), 676);
      return end;
    }
  }
}

void Transfer::run(FtpCommand command) {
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

// One command line; false when the connection ends.
bool executeLine(FtpConnection& c, WinSocket& control, HANDLE stop, std::string_view line) {
  c.bytes = 0;
  c.speed = 0;
  c.progress = 0;
  c.timeLeft = 0;
  const FtpContext context{programUsers(), currentLocalTime()};
  const FtpStep step = executeFtpLine(c.session, context, line);
  {
    std::lock_guard<std::mutex> guard(server().lock);
    c.shownUser = c.session.user;
    c.shownTarget = c.session.target;
    c.shownCommand = c.session.command;
  }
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
      if (!c.passive.isOpen()) c.passive = WinListener::open(server().bindAddress, c.dataPort);
      if (!c.passive.isOpen()) {
        sendControl(control, kFtpNoDataConnection);
        return true;
      }
      c.session.passiveOpen = true;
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

void serveConnection(FtpConnection& c, WinSocket& control, HANDLE stop) {
  FtpServer& s = server();
  sendControl(control, s.greeting);
  if (!control.isOpen()) return;
  std::string pending;
  std::vector<char> buffer(kLineLimit);
  for (;;) {
    // Every whole line first, so commands sent just before a close are still executed.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (const size_t cr = line.find('\r'); cr != std::string::npos) line.resize(cr);
      if (!executeLine(c, control, stop, line)) return;
    }
    if (pending.size() >= kLineLimit) pending.clear();  // an over-long line is dropped
    const Received got =
        control.receive(buffer.data(), kLineLimit - pending.size(), static_cast<uint32_t>(s.settings.idleTimeoutMs));
    if (got.kind == Received::Kind::Data) {
      pending.append(buffer.data(), got.count);
      continue;
    }
    // Idle too long, or the server stops: the connection ends without a word.
    if (got.kind == Received::Kind::TimedOut) break;
    if (got.kind == Received::Kind::Failed) debugLog("FTPs recv() error #%d, line #%d\r\n", lastSocketError(), 1339);
    sendControl(control, kFtpClosingControl);
    break;
  }
}

// The first port of the range that no connection holds; called under the lock.
int freeDataPort(const FtpServer& s) {
  for (int port = s.settings.dataPortStart; port <= s.settings.dataPortEnd(); ++port) {
    bool taken = false;
    for (const auto& c : s.connections) taken = taken || c->dataPort == port;
    if (!taken) return port;
  }
  return s.settings.dataPortStart;
}

void connectionThread(FtpConnection* c, HANDLE stop) {
  {
    WinSocket control(c->control, StopWhen{{}, stop});
    serveConnection(*c, control, stop);
    c->passive.close();
  }
  FtpServer& s = server();
  std::lock_guard<std::mutex> guard(s.lock);
  s.connections.remove_if([c](const std::unique_ptr<FtpConnection>& p) { return p.get() == c; });
}

// The count is taken under the lock at accept, so two quick clients cannot both take the last place.
void admit(SOCKET socket, uint32_t address) {
  FtpServer& s = server();
  std::unique_lock<std::mutex> guard(s.lock);
  if (!acceptsConnections(runState()) ||
      static_cast<int>(s.connections.size()) >= s.settings.maxConnections) {
    guard.unlock();
    WinSocket refused(socket);
    sendWhole(refused, kFtpBusy, 2000);
    return;
  }
  auto record = std::make_unique<FtpConnection>();
  record->control = socket;
  record->clientAddress = address;
  record->clientText = peerAddressText(socket);
  record->dataPort = freeDataPort(s);
  FtpConnection* c = record.get();
  s.connections.push_back(std::move(record));
  std::thread(connectionThread, c, s.stop).detach();
}

void listenerThread() {
  FtpServer& s = server();
  {
    WinListener listener = WinListener::open(s.bindAddress, s.settings.controlPort);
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
  // The connection threads wait on the stop event too: it lives until the last one has ended.
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(s.lock);
      if (s.connections.empty()) {
        CloseHandle(s.stop);
        s.stop = nullptr;
        s.listenerRunning = false;
        return;
      }
    }
    Sleep(50);
  }
}

}  // namespace

void startFtpServer(Settings& settings) {
  FtpServer& s = server();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.started) return;
  s.started = true;
  if (programUsers().size() == 0) programUsers().loadUsers(settings, false);
  s.settings = loadFtpSettings(settings);
  // As the HTTP server: a named address that does not read is not widened to all of them.
  const std::string& bind = loadServerSettings(settings).bindAddress;
  if (!bind.empty() && !parseDottedAddress(bind, &s.bindAddress)) return;
  s.greeting = ftpGreeting(loadServerMessages(settings).serverMsg);
  s.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!s.stop) return;
  s.listenerRunning = true;
  std::thread(listenerThread).detach();
}

void stopFtpServer() {
  FtpServer& s = server();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.stop) SetEvent(s.stop);
}

bool ftpServerStopped() {
  FtpServer& s = server();
  std::lock_guard<std::mutex> guard(s.lock);
  return !s.listenerRunning && s.connections.empty();
}

std::vector<FtpStatus> ftpConnectionStatus() {
  FtpServer& s = server();
  std::lock_guard<std::mutex> guard(s.lock);
  std::vector<FtpStatus> rows;
  for (const auto& c : s.connections)
    rows.push_back({c.get(), c->shownUser, c->shownTarget, c->shownCommand, c->bytes, c->speed, c->progress,
                    c->timeLeft});
  return rows;
}

}  // namespace sx
