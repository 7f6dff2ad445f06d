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
#include "ftp/ftp_replies.h"
#include "ftp/ftp_session.h"
#include "ftp/ftp_settings.h"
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

constexpr size_t kLineLimit = 10239;       // a control line, and a listing piece
// Files are read, sent, received and written in pieces this large (listings keep theirs): every
// socket call costs a round trip to the system's socket server, so few large calls move a file
// many times faster than pieces of 10 KB.
constexpr size_t kTransferPiece = 4 * 1024 * 1024;
constexpr size_t kFirstPiece = 64 * 1024;
constexpr uint32_t kDataWaitMs = 10000;    // without progress, and for the data connection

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
  SOCKET control = kNoSocket;
  SOCKET passive = kNoSocket;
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
  std::shared_ptr<const FtpSnapshot> config;  // set before the listener starts
  HANDLE stop = nullptr;  // the listener's; closed by the listener once the last connection has gone
  bool listenerRunning = false;
  bool started = false;
};

FtpServer& server() {
  static FtpServer s;
  return s;
}

// A socket with its event object and the stop event; seen gathers the events taken so far.
struct Channel {
  SOCKET socket;
  HANDLE event;
  HANDLE stop;
  long seen = 0;

  SocketWait wait(uint32_t timeoutMs) {
    const SocketWait result = waitSocketOrStop(event, stop, timeoutMs);
    if (result == SocketWait::Ready) seen |= takeNetworkEvents(socket, event);
    return result;
  }
};

enum class Outcome { Success, Aborted, TimedOut, SocketError };

// Every byte, waiting for the write event at most kDataWaitMs each time none could be sent.
Outcome sendBounded(Channel& channel, const char* bytes, size_t length) {
  while (length > 0) {
    const int piece = length > kTransferPiece ? static_cast<int>(kTransferPiece) : static_cast<int>(length);
    const int sent = sendOnce(channel.socket, bytes, piece);
    if (sent > 0) {
      bytes += sent;
      length -= static_cast<size_t>(sent);
      continue;
    }
    if (lastSocketError() != kWouldBlock) return Outcome::SocketError;
    const SocketWait waited = channel.wait(kDataWaitMs);
    if (waited == SocketWait::Stopped) return Outcome::Aborted;
    if (waited != SocketWait::Ready) return Outcome::TimedOut;
  }
  return Outcome::Success;
}

std::string outcomeReply(Outcome outcome) {
  switch (outcome) {
    case Outcome::Success: return std::string(kFtpClosedData);
    case Outcome::Aborted: return std::string(kFtpAborted);
    case Outcome::TimedOut: return std::string(kFtpNetworkTimeout);
    case Outcome::SocketError: break;
  }
  return std::string(kFtpTransferAborted);
}

class Transfer {
 public:
  Transfer(FtpConnection& connection, HANDLE stop) : c_(connection), stop_(stop) {}
  void run(FtpCommand command);

 private:
  SOCKET openPassive();
  SOCKET openData();
  std::string listing(Channel& channel, bool names);
  std::string download(Channel& channel);
  std::string upload(Channel& channel, bool append);
  void measure(uint32_t start, int64_t position, int64_t size) {
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed == 0) return;
    const uint64_t speed = (static_cast<uint64_t>(c_.bytes) * 100 + elapsed / 2) / elapsed;
    c_.speed = static_cast<uint32_t>(speed);
    if (size > 0) {
      c_.progress = static_cast<uint32_t>(position * 10000 / size);
      if (speed > 0 && position < size) c_.timeLeft = static_cast<uint32_t>((size - position) / 10 / speed);
    }
  }

  FtpConnection& c_;
  HANDLE stop_;
};

SOCKET Transfer::openPassive() {
  HANDLE event = createSocketEvent();
  if (!event) return kNoSocket;
  selectEvents(c_.passive, event, FD_ACCEPT);
  SOCKET data = kNoSocket;
  const uint32_t start = GetTickCount();
  for (;;) {
    uint32_t address = 0;
    SOCKET accepted = acceptConnection(c_.passive, &address);
    if (accepted != kNoSocket) {
      if (address == c_.clientAddress) {
        data = accepted;
        break;
      }
      // Only the control connection's peer may take the data connection.
      debugLog("Now Hacking... Line%d\r\n", 768);
      closeSocketIfOpen(accepted);
      continue;
    }
    const int error = lastSocketError();
    if (error != kWouldBlock && error != kConnectionReset) break;
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed >= kDataWaitMs) break;
    if (waitSocketOrStop(event, stop_, kDataWaitMs - elapsed) != SocketWait::Ready) break;
    takeNetworkEvents(c_.passive, event);
  }
  selectEvents(c_.passive, event, 0);
  closeSocketEvent(event);
  return data;
}

SOCKET Transfer::openData() {
  if (c_.passive != kNoSocket) return openPassive();
  if (c_.session.activePort == 0) return kNoSocket;
  // Active mode goes to the control connection's peer, whatever host PORT named.
  return connectToAddress(c_.clientAddress, c_.session.activePort, kDataWaitMs);
}

std::string Transfer::listing(Channel& channel, bool names) {
  std::string text;
  Outcome outcome = Outcome::Success;
  auto add = [&](const FolderEntry& entry) {
    if (!names && !ftpListShows(entry)) return true;
    std::string line;
    if (names) {
      line = ftpNameLine(entry);
    } else {
      CalendarTime local;
      if (!localCalendarTime(entry.writeTime, local)) local = calendarOfFileTime(entry.writeTime);
      line = ftpListLine(entry, local);
    }
    if (text.size() + line.size() > kLineLimit) {
      outcome = sendBounded(channel, text.data(), text.size());
      c_.bytes += static_cast<uint32_t>(text.size());
      text.clear();
      if (outcome != Outcome::Success) return false;
    }
    text += line;
    return true;
  };
  const uint32_t start = GetTickCount();
  if (c_.session.target.empty()) {
    FolderEntry entry;
    for (int i = 0; programUsers().ftpShareEntry(c_.session.user, i, entry); ++i)
      if (!add(entry)) break;
  } else {
    listFolder(c_.session.target, add);
  }
  if (outcome == Outcome::Success && !text.empty()) {
    outcome = sendBounded(channel, text.data(), text.size());
    c_.bytes += static_cast<uint32_t>(text.size());
  }
  measure(start, 0, 0);
  return outcomeReply(outcome);
}

std::string Transfer::download(Channel& channel) {
  const std::string& path = c_.session.target;
  File file;
  if (!file.open(path, File::Mode::Read)) return ftpFileErrorReply(FtpFileError::Open, path);
  const int64_t size = file.size();
  int64_t position = 0;
  if (c_.session.state == FtpState::RestartGiven) {
    position = c_.session.restartOffset;
    if (!file.seek(position)) return ftpSeekFailedReply(path, position);
  }
  // Left uninitialised (the reads fill it), and the first reads are small, so the first bytes
  // go out at once; the pieces double up to kTransferPiece.
  const std::unique_ptr<char[]> buffer(new char[kTransferPiece]);
  size_t want = kFirstPiece;
  const uint32_t start = GetTickCount();
  Outcome outcome = Outcome::Success;
  for (;; want = std::min(want * 2, kTransferPiece)) {
    const long read = file.read(buffer.get(), want);
    if (read < 0) return ftpFileErrorReply(FtpFileError::Read, path);
    if (read == 0) break;
    outcome = sendBounded(channel, buffer.get(), static_cast<size_t>(read));
    if (outcome != Outcome::Success) break;
    c_.bytes += static_cast<uint32_t>(read);
    position += read;
    measure(start, position, size);
  }
  file.close();
  if (outcome == Outcome::Success) writeServiceLog(c_.session.user, c_.clientText, path);
  return outcomeReply(outcome);
}

std::string Transfer::upload(Channel& channel, bool append) {
  const std::string& path = c_.session.target;
  const bool restart = !append && c_.session.state == FtpState::RestartGiven;
  File file;
  if (!file.open(path, append || restart ? File::Mode::ReadWrite : File::Mode::Write))
    return ftpFileErrorReply(FtpFileError::Create, path);
  if (append && !file.seek(file.size())) return ftpFileErrorReply(FtpFileError::Write, path);
  if (restart && !file.seek(c_.session.restartOffset)) return ftpSeekFailedReply(path, c_.session.restartOffset);
  std::vector<char> buffer(kTransferPiece);
  const uint32_t start = GetTickCount();
  for (;;) {
    const int received = receiveOnce(channel.socket, buffer.data(), static_cast<int>(buffer.size()));
    if (received > 0) {
      c_.bytes += static_cast<uint32_t>(received);
      measure(start, 0, 0);
      const long written = file.write(buffer.data(), static_cast<size_t>(received));
      if (written < 0) return ftpFileErrorReply(FtpFileError::Write, path);
      if (written < received) return std::string(kFtpDiskFull);
      continue;  // keep receiving until nothing is left, so no byte sent before a close is lost
    }
    if (received == 0) break;
    const int error = lastSocketError();
    if (error != kWouldBlock) {
      debugLog("FTPs recv() error #%d, line #%d\r\n", error, 676);
      return outcomeReply(Outcome::SocketError);
    }
    if (channel.seen & FD_CLOSE) break;
    const SocketWait waited = channel.wait(kDataWaitMs);
    if (waited == SocketWait::Stopped) return std::string(kFtpAborted);
    if (waited != SocketWait::Ready) return std::string(kFtpNetworkTimeout);
  }
  if (!file.close()) return ftpFileErrorReply(FtpFileError::Write, path);
  return std::string(kFtpClosedData);
}

void sendControl(FtpConnection& connection, std::string_view text) {
  sendText(connection.control, text, kDataWaitMs);
}

void Transfer::run(FtpCommand command) {
  SOCKET data = openData();
  if (data == kNoSocket) {
    sendControl(c_, kFtpNoDataConnection);
    return;
  }
  sendControl(c_, kFtpOpening);
  std::string reply = std::string(kFtpTransferAborted);
  if (HANDLE event = createSocketEvent()) {
    Channel channel{data, event, stop_};
    if (selectEvents(data, event, FD_READ | FD_WRITE | FD_CLOSE) == 0) {
      switch (command) {
        case FtpCommand::Nlst: reply = listing(channel, true); break;
        case FtpCommand::List: reply = listing(channel, false); break;
        case FtpCommand::Retr: reply = download(channel); break;
        case FtpCommand::Stor: reply = upload(channel, false); break;
        default: reply = upload(channel, true); break;
      }
      selectEvents(data, event, 0);
    }
    closeSocketEvent(event);
  }
  // The data connection ends before the final reply, so the client sees the whole file first.
  setNonBlocking(data, false);
  closeSocketIfOpen(data);
  sendControl(c_, reply);
}

// The address PASV announces: the public one when it is known, else the control socket's own.
uint32_t passiveAddress(SOCKET control) {
  const std::string known = publicAddress();
  if (!known.empty()) {
    const uint32_t address = resolveHost(known);
    if (address != kUnresolved && address != 0) return address;
  }
  return localAddress(control);
}

// One command line; false when the connection ends.
bool executeLine(FtpConnection& c, SessionHold& registered, std::string_view line) {
  HANDLE stop = c.end->handle;
  c.bytes = 0;
  c.speed = 0;
  c.progress = 0;
  c.timeLeft = 0;
  const FtpContext context{programUsers(), currentLocalTime()};
  const FtpStep step = executeFtpLine(c.session, context, line);
  server().connections.update(c.id, c.session.user, c.session.target, c.session.command);
  registered.follow(ftpLoggedIn(c.session) ? std::string_view(c.session.user) : std::string_view());
  switch (step.action) {
    case FtpAction::None: break;
    case FtpAction::Close:
      closeSocketIfOpen(c.passive);
      sendControl(c, step.reply);
      return false;
    case FtpAction::DropPassive:
      closeSocketIfOpen(c.passive);
      c.session.passiveOpen = false;
      break;
    case FtpAction::OpenPassive: {
      if (c.passive == kNoSocket) c.passive = openListener(nullptr, c.config->bindAddress, c.dataPort, 0);
      if (c.passive == kNoSocket) {
        sendControl(c, kFtpNoDataConnection);
        return true;
      }
      setNonBlocking(c.passive, true);
      c.session.passiveOpen = true;
      const uint32_t address = passiveAddress(c.control);
      const unsigned char* octets = reinterpret_cast<const unsigned char*>(&address);
      sendControl(c, ftpPassiveReply(octets, c.dataPort));
      return true;
    }
    case FtpAction::Transfer:
      Transfer(c, stop).run(step.transfer);
      endFtpTransfer(c.session);
      return true;
  }
  if (!step.reply.empty()) sendControl(c, step.reply);
  return true;
}

void serveConnection(FtpConnection& c, SessionHold& registered) {
  HANDLE stop = c.end->handle;
  sendControl(c, c.config->greeting);
  HANDLE event = createSocketEvent();
  if (!event || selectEvents(c.control, event, FD_READ | FD_CLOSE) != 0) {
    closeSocketEvent(event);
    return;
  }
  Channel channel{c.control, event, stop};
  std::string pending;
  std::vector<char> buffer(kLineLimit);
  for (;;) {
    // Every whole line first, so commands sent just before a close are still executed.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (const size_t cr = line.find('\r'); cr != std::string::npos) line.resize(cr);
      if (!executeLine(c, registered, line)) {
        closeSocketEvent(event);
        return;
      }
    }
    if (pending.size() >= kLineLimit) pending.clear();  // an over-long line is dropped
    const int received = receiveOnce(c.control, buffer.data(), static_cast<int>(kLineLimit - pending.size()));
    if (received > 0) {
      pending.append(buffer.data(), static_cast<size_t>(received));
      continue;
    }
    const int error = received == 0 ? 0 : lastSocketError();
    if (received < 0 && error == kWouldBlock && (channel.seen & FD_CLOSE) == 0) {
      channel.seen = 0;
      if (channel.wait(static_cast<uint32_t>(c.config->settings.idleTimeoutMs)) != SocketWait::Ready) break;
      continue;
    }
    if (received < 0 && error != kWouldBlock) debugLog("FTPs recv() error #%d, line #%d\r\n", error, 1339);
    sendControl(c, kFtpClosingControl);
    break;
  }
  closeSocketEvent(event);
}

void connectionThread(std::shared_ptr<FtpConnection> c) {
  {
    // Registered while logged in, so that deleting or expiring the account ends the connection.
    SessionHold registered(programSessions(), [end = c->end] { end->set(); });
    serveConnection(*c, registered);
  }
  closeSocketIfOpen(c->passive);
  closeSocketIfOpen(c->control);
  server().connections.remove(c->id);
}

void refuse(SOCKET& socket) {
  sendText(socket, kFtpBusy, 2000);
  closeSocketIfOpen(socket);
}

void admit(SOCKET socket, uint32_t address) {
  FtpServer& s = server();
  const FtpSettings& settings = s.config->settings;
  auto c = std::make_shared<FtpConnection>();
  auto end = std::make_shared<const EndEvent>();
  std::optional<FtpConnectionRecord> record;
  if (acceptsConnections(runState()) && end->handle)
    record = s.connections.add(settings.maxConnections, settings.dataPortStart, settings.maxConnections, c,
                               [end] { end->set(); });
  if (!record) {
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
    refuse(c->control);
  }
}

void listenerThread() {
  FtpServer& s = server();
  SOCKET listener = openListener(nullptr, s.config->bindAddress, s.config->settings.controlPort, 0);
  HANDLE event = listener != kNoSocket ? createSocketEvent() : nullptr;
  if (event && selectEvents(listener, event, FD_ACCEPT) == 0) {
    while (waitSocketOrStop(event, s.stop, INFINITE) == SocketWait::Ready) {
      takeNetworkEvents(listener, event);
      for (;;) {
        uint32_t address = 0;
        SOCKET accepted = acceptConnection(listener, &address);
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
  closeSocketIfOpen(listener);
  closeSocketEvent(event);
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
