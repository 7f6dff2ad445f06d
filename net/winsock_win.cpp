#include "net/winsock_win.h"

#include <atomic>

#include "core/diagnostics.h"
#include "net/address_text.h"
#include "net/internet_probe.h"
#include "net/socket_error_text.h"

namespace sx {

namespace {
// Successful starts not yet released; WSACleanup must pair with each.
std::atomic<int> started{0};

sockaddr_in socketAddress(uint32_t address, int port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<u_short>(port));
  in.sin_addr.s_addr = address;
  return in;
}

// Milliseconds left of a bound that started at start; differences taken unsigned.
uint32_t remainingOf(uint32_t start, uint32_t bound) {
  // The difference stays right when the tick count wraps: start 0xFFFFFF00 and now 0x100 give
  // 0x200, so 512 ms spent.
  uint32_t spent = GetTickCount() - start;
  return spent < bound ? bound - spent : 0;
}

// 1 readable/writable, 0 time-out, -1 error.
int waitFor(SOCKET socket, bool write, uint32_t timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  // Splits the time into seconds and microseconds: 2500 ms gives 2 and 500 * 1000 = 500000.
  timeval wait{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000)};
  int n = select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &wait);
  if (n < 0) return -1;
  return n == 0 ? 0 : 1;
}

// Connects with a bounded wait, leaving the socket blocking.
bool connectBounded(SOCKET socket, uint32_t address, int port, uint32_t timeoutMs) {
  // Refused before the socket is touched, with an error set so that the caller has something to
  // report.
  if (address == kUnresolved || port < 1 || port > 65535) {
    WSASetLastError(address == kUnresolved ? WSAHOST_NOT_FOUND : WSAEINVAL);
    return false;
  }
  // In non-blocking mode connect returns at once with WSAEWOULDBLOCK, which lets select bound the
  // wait.
  if (setNonBlocking(socket, true) != 0) return false;
  sockaddr_in in = socketAddress(address, port);
  bool ok = connect(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
  if (!ok && WSAGetLastError() == WSAEWOULDBLOCK) {
    // Windows reports a failed connect in the except set, not as writable, so both sets are
    // watched; with one alone a refusal would look like a time-out.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_SET(socket, &writable);
    FD_ZERO(&failed);
    FD_SET(socket, &failed);
    timeval wait{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000)};
    int n = select(0, nullptr, &writable, &failed, &wait);
    if (n == 0) {
      WSASetLastError(WSAETIMEDOUT);
    } else if (n > 0 && FD_ISSET(socket, &writable)) {
      ok = true;
    } else if (n > 0) {
      // The reason of a failed connect is kept in SO_ERROR, not in the last error. When none is
      // there the connect counts as refused.
      int error = 0;
      int length = sizeof error;
      getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
      WSASetLastError(error ? error : WSAECONNREFUSED);
    }
  }
  // After a failure the socket may still be non-blocking; both callers close it.
  if (!ok) return false;
  return setNonBlocking(socket, false) == 0;
}

}  // namespace

bool startNetworking(WSADATA* data) {
  WSADATA local;
  WSADATA* record = data ? data : &local;
  if (WSAStartup(MAKEWORD(1, 1), record) != 0) return false;
  // WSAStartup can succeed and still offer another version. That start has to be released too, and
  // it is not counted in started.
  if (record->wVersion != MAKEWORD(1, 1)) {
    WSACleanup();
    return false;
  }
  ++started;
  return true;
}

void stopNetworking() {
  // The compare and swap lets threads that stop at the same time release one start each, and a
  // call with no start left does nothing. A failed exchange reloads count, and the loop tests it
  // again.
  int count = started.load();
  while (count > 0) {
    if (started.compare_exchange_weak(count, count - 1)) {
      WSACleanup();
      return;
    }
  }
}

bool startNetworkingOrTell(WindowHandle owner) {
  if (startNetworking()) return true;
  showMessage(owner, kWinsockStartFailed);
  return false;
}

int lastSocketError() { return WSAGetLastError(); }

int setNonBlocking(SOCKET socket, bool nonBlocking) {
  u_long flag = nonBlocking ? 1 : 0;
  return ioctlsocket(socket, FIONBIO, &flag);
}

int bindTo(SOCKET socket, uint32_t address, int port) {
  sockaddr_in in = socketAddress(address, port);
  return bind(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in);
}

// Resets the caller's variable, so a second call does nothing and cannot close a handle value that
// has since been given to another socket.
void closeSocketIfOpen(SOCKET& socket) {
  if (socket == kNoSocket) return;
  closesocket(socket);
  socket = kNoSocket;
}

void shutdownSends(SOCKET socket) { shutdown(socket, SD_SEND); }

SOCKET createStreamSocket() { return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

// label names the step under way, so the report after the nested tests tells which one failed.
// Without a window or a message the listener is returned with no notification selected.
SOCKET openListener(WindowHandle owner, uint32_t address, int port, UINT message) {
  const char* label = "socket()";
  SOCKET s = createStreamSocket();
  if (s != kNoSocket) {
    label = "bind()";
    if (bindTo(s, address, port) == 0) {
      label = "listen()";
      if (listen(s, SOMAXCONN) == 0) {
        label = "WSAAsyncSelect()";
        if (!owner || !message || selectMessages(s, static_cast<HWND>(owner), message, FD_ACCEPT) == 0) return s;
      }
    }
  }
  reportSocketError(owner, label, port);
  // reportSocketError has put the error back, so it can still be read here. It is saved across the
  // close, which may change it.
  int error = WSAGetLastError();
  closeSocketIfOpen(s);
  WSASetLastError(error);
  return kNoSocket;
}

SOCKET acceptBlocking(SOCKET listener) {
  SOCKET s = accept(listener, nullptr, nullptr);
  if (s == INVALID_SOCKET) return kNoSocket;
  // An accepted socket inherits the listener's message selection and non-blocking mode.
  WSAEventSelect(s, nullptr, 0);
  // Has to follow the call above: Windows refuses to make a socket blocking while an event
  // selection is active on it.
  setNonBlocking(s, false);
  return s;
}

uint32_t resolveHost(std::string_view host) {
  uint32_t address = 0;
  if (parseDottedAddress(host, &address)) return address;
  std::string name(host);
  // An empty name is refused here because gethostbyname would resolve it to the local machine.
  if (name.empty() || name.size() > 255) {
    WSASetLastError(WSAHOST_NOT_FOUND);
    return kUnresolved;
  }
  hostent* entry = gethostbyname(name.c_str());
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
    // An entry without a usable IPv4 address is a success to gethostbyname, so the error is set
    // here; without an entry its own error stands.
    if (entry) WSASetLastError(WSANO_DATA);
    return kUnresolved;
  }
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(entry->h_addr_list[0]);
  address = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return address;
}

SOCKET connectAndNotify(WindowHandle owner, std::string_view host, int port, UINT message) {
  std::string label = "socket()";
  SOCKET s = createStreamSocket();
  if (s != kNoSocket) {
    uint32_t address = resolveHost(host);
    // A failed lookup is reported under the host's name, while the other steps use the name of the
    // call.
    label = std::string(host);
    if (address != kUnresolved) {
      label = "connect()";
      if (connectBounded(s, address, port, kConnectTimeoutMs)) {
        label = "WSAAsyncSelect()";
        if (!message || selectMessages(s, static_cast<HWND>(owner), message, FD_READ | FD_CLOSE) == 0) return s;
      }
    }
  }
  reportSocketError(owner, label, port);
  int error = WSAGetLastError();
  closeSocketIfOpen(s);
  WSASetLastError(error);
  return kNoSocket;
}

SOCKET connectToAddress(uint32_t address, int port, uint32_t timeoutMs) {
  SOCKET s = createStreamSocket();
  if (s == kNoSocket) return kNoSocket;
  if (connectBounded(s, address, port, timeoutMs)) return s;
  int error = WSAGetLastError();
  closeSocketIfOpen(s);
  WSASetLastError(error);
  return kNoSocket;
}

SOCKET connectToHost(std::string_view host, int port, uint32_t timeoutMs) {
  uint32_t address = resolveHost(host);
  if (address == kUnresolved) return kNoSocket;
  return connectToAddress(address, port, timeoutMs);
}

// Reading the events also clears the socket's record and resets event, so the next wait sleeps
// until something new happens. 0 means no events or a failed call.
long takeNetworkEvents(SOCKET socket, HANDLE event) {
  WSANETWORKEVENTS events{};
  if (WSAEnumNetworkEvents(socket, event, &events) != 0) return 0;
  return events.lNetworkEvents;
}

// WSAEventSelect also makes the socket non-blocking, as WSAAsyncSelect does, so later calls on it
// may give WSAEWOULDBLOCK.
int selectEvents(SOCKET socket, HANDLE event, long events) { return WSAEventSelect(socket, event, events); }

HANDLE createSocketEvent() {
  HANDLE event = WSACreateEvent();
  return event == WSA_INVALID_EVENT ? nullptr : event;
}

void closeSocketEvent(HANDLE& event) {
  if (!event) return;
  WSACloseEvent(event);
  event = nullptr;
}

SocketWait waitSocketOrStop(HANDLE event, HANDLE stop, uint32_t timeoutMs) {
  HANDLE both[2] = {event, stop};
  const DWORD count = stop ? 2 : 1;
  // When both handles are signalled the lower index wins, so Ready hides Stopped until event is
  // reset. A null stop leaves event as the only handle waited for.
  switch (WaitForMultipleObjects(count, both, FALSE, timeoutMs)) {
    case WAIT_OBJECT_0: return SocketWait::Ready;
    case WAIT_OBJECT_0 + 1: return SocketWait::Stopped;
    case WAIT_TIMEOUT: return SocketWait::TimedOut;
    default: return SocketWait::Failed;
  }
}

// Unlike acceptBlocking, this leaves the new socket with the selection and blocking mode inherited
// from the listener.
SOCKET acceptConnection(SOCKET listener, uint32_t* address) {
  sockaddr_in peer{};
  int length = sizeof peer;
  SOCKET s = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
  if (s != kNoSocket && address) *address = peer.sin_addr.s_addr;
  return s;
}

int sendOnce(SOCKET socket, const char* bytes, int length) { return send(socket, bytes, length, 0); }
int receiveOnce(SOCKET socket, char* buffer, int size) { return recv(socket, buffer, size, 0); }

int selectMessages(SOCKET socket, HWND window, UINT message, long events) {
  return WSAAsyncSelect(socket, window, message, events);
}

// Returns 0 once everything is sent, otherwise the error code. stallMs bounds the time without
// progress, not the whole transfer: each piece that goes out starts it again, so a slow peer that
// keeps reading is not cut off.
int sendAll(SOCKET socket, const char* bytes, size_t length, uint32_t stallMs) {
  // A send timeout bounds a blocking send too; it is put back afterwards.
  DWORD oldTimeout = 0;
  int optionLength = sizeof oldTimeout;
  bool haveOld = getsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<char*>(&oldTimeout), &optionLength) == 0;
  // Windows takes a send time-out of 0 as no limit, so 0 becomes 1 ms.
  DWORD bound = stallMs ? stallMs : 1;
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&bound), sizeof bound);
  int result = 0;
  uint32_t progress = GetTickCount();
  while (length > 0) {
    // Keeps the length inside an int and renews progress between pieces: 150000 bytes go as 65536,
    // 65536 and 18928 when each send takes its whole piece.
    int piece = length > 65536 ? 65536 : static_cast<int>(length);
    int sent = send(socket, bytes, piece, 0);
    if (sent > 0) {
      bytes += sent;
      length -= static_cast<size_t>(sent);
      progress = GetTickCount();
      continue;
    }
    int error = WSAGetLastError();
    uint32_t left = remainingOf(progress, stallMs);
    // A blocking socket reports the option's time-out as WSAETIMEDOUT. A non-blocking one gives
    // WSAEWOULDBLOCK, and then left decides.
    if (error == WSAETIMEDOUT || (error == WSAEWOULDBLOCK && left == 0)) {
      result = kErrorTimedOut;
      break;
    }
    if (error != WSAEWOULDBLOCK) {
      result = error ? error : WSAECONNRESET;
      break;
    }
    // A time-out of this wait is not an error yet: the loop tries send again, and a further
    // WSAEWOULDBLOCK with left at 0 ends it.
    if (waitFor(socket, true, left) < 0) {
      result = WSAGetLastError() ? WSAGetLastError() : WSAECONNRESET;
      break;
    }
  }
  if (haveOld) setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&oldTimeout), sizeof oldTimeout);
  // Set last, because putting the option back may change the last error.
  if (result) WSASetLastError(result);
  return result;
}

int sendText(SOCKET socket, std::string_view text, uint32_t stallMs) {
  return sendAll(socket, text.data(), text.size(), stallMs);
}

// Returns after the first piece of data, which may be shorter than size. size must be above 0,
// since recv with no room returns 0 and that reads as Closed.
Received receiveFor(SOCKET socket, char* buffer, size_t size, uint32_t timeoutMs) {
  // Taken once, so repeated waits share one bound: after 300 ms of 1000 the next wait gets 700.
  uint32_t start = GetTickCount();
  int piece = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  for (;;) {
    int ready = waitFor(socket, false, remainingOf(start, timeoutMs));
    if (ready < 0) return {Received::Kind::Failed, 0};
    if (ready == 0) {
      WSASetLastError(WSAETIMEDOUT);
      return {Received::Kind::TimedOut, 0};
    }
    int n = recv(socket, buffer, piece, 0);
    if (n > 0) return {Received::Kind::Data, static_cast<size_t>(n)};
    if (n == 0) return {Received::Kind::Closed, 0};
    // Readable yet would block (another reader was first): wait again within the bound.
    if (WSAGetLastError() != WSAEWOULDBLOCK) return {Received::Kind::Failed, 0};
    if (remainingOf(start, timeoutMs) == 0) {
      WSASetLastError(WSAETIMEDOUT);
      return {Received::Kind::TimedOut, 0};
    }
  }
}

int receiveWithTimeout(SOCKET socket, char* buffer, int size, uint32_t timeoutMs) {
  // Without this test a negative size would turn into a huge size_t.
  if (size <= 0) return -1;
  Received got = receiveFor(socket, buffer, static_cast<size_t>(size), timeoutMs);
  switch (got.kind) {
    case Received::Kind::Data: return static_cast<int>(got.count);
    case Received::Kind::Closed: return 0;
    // Time-out and failure both give -1; after a time-out the last error is WSAETIMEDOUT.
    default: return -1;
  }
}

// On failure the result is 0 and port keeps its old value.
uint32_t peerAddress(SOCKET socket, int* port) {
  sockaddr_in in{};
  int length = sizeof in;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&in), &length) != 0) return 0;
  if (port) *port = ntohs(in.sin_port);
  return in.sin_addr.s_addr;
}

uint32_t localAddress(SOCKET socket, int* port) {
  sockaddr_in in{};
  int length = sizeof in;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&in), &length) != 0) return 0;
  if (port) *port = ntohs(in.sin_port);
  return in.sin_addr.s_addr;
}

std::string peerAddressText(SOCKET socket, uint32_t* address) {
  sockaddr_in in{};
  int length = sizeof in;
  bool ok = getpeername(socket, reinterpret_cast<sockaddr*>(&in), &length) == 0;
  // Written on failure too, as 0, so the caller never reads a stale address.
  if (address) *address = ok ? in.sin_addr.s_addr : 0;
  return ok ? formatAddress(in.sin_addr.s_addr) : std::string();
}

std::string formatSocketError(std::string_view label, int number, int code) {
  // A code of 0 stands for the current last error, so such a call must come before anything that
  // could change it.
  return socketErrorText(label, number, code ? code : WSAGetLastError());
}

void reportSocketError(WindowHandle owner, std::string_view label, int number) {
  int error = WSAGetLastError();
  std::string text = formatSocketError(label, number, error);
  if (owner) showMessage(owner, text);
  else writeScreenTrace(0, kNextTraceLine, text);
  WSASetLastError(error);  // the message box and the screen trace may have changed it
}

int startConnect(SOCKET socket, uint32_t address, int port) {
  sockaddr_in in = socketAddress(address, port);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0) return 0;
  int error = WSAGetLastError();
  // WSAEWOULDBLOCK means the connect is under way, so 0 covers both connected and still
  // connecting; the caller has to wait on the socket for the outcome.
  return error == WSAEWOULDBLOCK ? 0 : error;
}

Received SocketSource::receive(char* buffer, size_t size, uint32_t timeoutMs) {
  return receiveFor(socket_, buffer, size, timeoutMs);
}

uint32_t SocketSource::ticks() { return GetTickCount(); }

WinSocket::WinSocket(SOCKET socket, StopWhen stop) : socket_(socket), stop_(std::move(stop)) {
  if (socket_ == kNoSocket) return;
  event_ = createSocketEvent();
  if (event_ && selectEvents(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE) != 0) closeSocketEvent(event_);
}

WinSocket::~WinSocket() { close(); }

WinSocket::WinSocket(WinSocket&& other) noexcept
    : socket_(other.socket_), event_(other.event_), seen_(other.seen_), stop_(std::move(other.stop_)) {
  other.socket_ = kNoSocket;
  other.event_ = nullptr;
  other.seen_ = 0;
}

WinSocket& WinSocket::operator=(WinSocket&& other) noexcept {
  if (this != &other) {
    close();
    socket_ = other.socket_;
    event_ = other.event_;
    seen_ = other.seen_;
    stop_ = std::move(other.stop_);
    other.socket_ = kNoSocket;
    other.event_ = nullptr;
    other.seen_ = 0;
  }
  return *this;
}

WinSocket WinSocket::connect(std::string_view host, int port, StopWhen stop, uint32_t timeoutMs) {
  return WinSocket(connectToHost(host, port, timeoutMs), std::move(stop));
}

WinSocket WinSocket::connect(uint32_t address, int port, StopWhen stop, uint32_t timeoutMs) {
  return WinSocket(connectToAddress(address, port, timeoutMs), std::move(stop));
}

SOCKET WinSocket::release() {
  SOCKET socket = socket_;
  if (socket != kNoSocket) {
    if (event_) selectEvents(socket, event_, 0);
    setNonBlocking(socket, false);
  }
  closeSocketEvent(event_);
  socket_ = kNoSocket;
  seen_ = 0;
  return socket;
}

void WinSocket::close() {
  // Blocking again first: the data connections have always been closed that way.
  if (socket_ != kNoSocket && event_) {
    selectEvents(socket_, event_, 0);
    setNonBlocking(socket_, false);
  }
  closeSocketEvent(event_);
  closeSocketIfOpen(socket_);
  seen_ = 0;
}

SendAttempt WinSocket::send(const char* bytes, size_t size) {
  if (!event_) return {SendAttempt::Kind::Failed, 0};
  const int sent = ::send(socket_, bytes, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), 0);
  if (sent >= 0) return {SendAttempt::Kind::Sent, static_cast<size_t>(sent)};
  if (WSAGetLastError() == WSAEWOULDBLOCK) return {SendAttempt::Kind::WouldBlock, 0};
  return {SendAttempt::Kind::Failed, 0};
}

StreamWait WinSocket::wait(uint32_t ms) {
  if (!event_) return StreamWait::Failed;
  const uint32_t start = GetTickCount();
  for (;;) {
    if (stop_.check && stop_.check()) return StreamWait::Stopped;
    const uint32_t left = remainingOf(start, ms);
    const uint32_t piece = stop_.check && left > kStopLookMs ? kStopLookMs : left;
    switch (waitSocketOrStop(event_, stop_.event, piece)) {
      case SocketWait::Ready:
        seen_ |= takeNetworkEvents(socket_, event_);
        return StreamWait::Ready;
      case SocketWait::Stopped: return StreamWait::Stopped;
      case SocketWait::Failed: return StreamWait::Failed;
      case SocketWait::TimedOut: break;
    }
    if (remainingOf(start, ms) == 0) return stop_.check && stop_.check() ? StreamWait::Stopped : StreamWait::TimedOut;
  }
}

StreamWait WinSocket::waitReadable(uint32_t ms) {
  // A close already seen stays readable: the next receive tells it.
  if (seen_ & FD_CLOSE) return StreamWait::Ready;
  return wait(ms);
}

Received WinSocket::receive(char* buffer, size_t size, uint32_t timeoutMs) {
  if (!event_) return {Received::Kind::Failed, 0};
  const int piece = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  const uint32_t start = GetTickCount();
  for (;;) {
    const int n = recv(socket_, buffer, piece, 0);
    if (n > 0) return {Received::Kind::Data, static_cast<size_t>(n)};
    if (n == 0) return {Received::Kind::Closed, 0};
    if (WSAGetLastError() != WSAEWOULDBLOCK) return {Received::Kind::Failed, 0};
    // Nothing buffered after the peer's close: the stream has ended.
    if (seen_ & FD_CLOSE) return {Received::Kind::Closed, 0};
    const uint32_t left = remainingOf(start, timeoutMs);
    const StreamWait waited = left == 0 ? StreamWait::TimedOut : wait(left);
    if (waited == StreamWait::Failed) return {Received::Kind::Failed, 0};
    if (waited != StreamWait::Ready) {
      WSASetLastError(WSAETIMEDOUT);
      return {Received::Kind::TimedOut, 0};
    }
  }
}

void WinSocket::sleep(uint32_t ms) {
  if (stop_.event) WaitForSingleObject(stop_.event, ms);
  else Sleep(ms);
}

uint32_t WinSocket::ticks() { return GetTickCount(); }

bool WinSocket::stopRequested() {
  if (stop_.event && WaitForSingleObject(stop_.event, 0) == WAIT_OBJECT_0) return true;
  return stop_.check && stop_.check();
}

WinListener::~WinListener() { close(); }

WinListener::WinListener(WinListener&& other) noexcept : socket_(other.socket_), event_(other.event_) {
  other.socket_ = kNoSocket;
  other.event_ = nullptr;
}

WinListener& WinListener::operator=(WinListener&& other) noexcept {
  if (this != &other) {
    close();
    socket_ = other.socket_;
    event_ = other.event_;
    other.socket_ = kNoSocket;
    other.event_ = nullptr;
  }
  return *this;
}

WinListener WinListener::open(uint32_t address, int port) {
  WinListener listener;
  listener.socket_ = openListener(nullptr, address, port, 0);
  if (listener.socket_ == kNoSocket) return listener;
  listener.event_ = createSocketEvent();
  if (!listener.event_ || selectEvents(listener.socket_, listener.event_, FD_ACCEPT) != 0) listener.close();
  return listener;
}

void WinListener::close() {
  if (socket_ != kNoSocket && event_) selectEvents(socket_, event_, 0);
  closeSocketEvent(event_);
  closeSocketIfOpen(socket_);
}

int WinListener::port() const {
  int port = 0;
  if (socket_ != kNoSocket) localAddress(socket_, &port);
  return port;
}

SOCKET WinListener::acceptOne(uint32_t* address) {
  if (!event_) {
    WSASetLastError(WSAENOTSOCK);
    return kNoSocket;
  }
  SOCKET s = acceptConnection(socket_, address);
  if (s == kNoSocket) return kNoSocket;
  // An accepted socket inherits the listener's event selection and non-blocking mode.
  WSAEventSelect(s, nullptr, 0);
  setNonBlocking(s, false);
  return s;
}

StreamWait WinListener::wait(uint32_t ms, HANDLE stop) {
  if (!event_) return StreamWait::Failed;
  switch (waitSocketOrStop(event_, stop, ms)) {
    case SocketWait::Ready:
      takeNetworkEvents(socket_, event_);
      return StreamWait::Ready;
    case SocketWait::Stopped: return StreamWait::Stopped;
    case SocketWait::TimedOut: return StreamWait::TimedOut;
    case SocketWait::Failed: break;
  }
  return StreamWait::Failed;
}

}  // namespace sx
