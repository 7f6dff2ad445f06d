// The socket layer: every Windows Sockets call of the program is made in winsock_win.cpp.
// IPv4 TCP stream sockets only; addresses in network order, ports in host order.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/notify.h"
#include "net/http_exchange.h"
#include "net/socket_stream.h"

namespace sx {

inline constexpr char kWinsockStartFailed[] = "WinSock을 초기화할 수 없습니다\n네트웍 설정(TCP/IP)을 점검하세요";

// True when the library was started and granted exactly version 1.1; another grant is released
// again and fails. data (when given) receives the library's start-up record either way.
bool startNetworking(WSADATA* data = nullptr);
// Releases the library once for a successful startNetworking; nothing otherwise.
void stopNetworking();

// The start-up step: startNetworking, and on failure kWinsockStartFailed shown with owner
// (the program then goes on without the network). Returns whether the library runs.
bool startNetworkingOrTell(WindowHandle owner);

inline constexpr SOCKET kNoSocket = INVALID_SOCKET;  // -1 everywhere in the program
inline constexpr uint32_t kUnresolved = 0xFFFFFFFFu;
// A connect waits at most this long, so no call blocks on a host that never answers.
inline constexpr uint32_t kConnectTimeoutMs = 10000;
// sendAll gives up after this long without progress.
inline constexpr uint32_t kSendStallMs = 30000;

int lastSocketError();

// 1 = non-blocking, 0 = blocking; the system's result (0 = success).
int setNonBlocking(SOCKET socket, bool nonBlocking);
// address 0 = any; the system's result (-1 = failure).
int bindTo(SOCKET socket, uint32_t address, int port);
// Closes the socket unless it is kNoSocket, and sets it to kNoSocket.
void closeSocketIfOpen(SOCKET& socket);
// Tells the peer that nothing more is sent (it reads the end after what was sent).
void shutdownSends(SOCKET socket);

// A listening socket (backlog SOMAXCONN); with window and message, FD_ACCEPT is asked for at the
// window. kNoSocket after reporting the failed step ("socket()", "bind()", "listen()",
// "WSAAsyncSelect()") with the port.
SOCKET openListener(WindowHandle owner, uint32_t address, int port, UINT message);
// One pending connection of a listener as a blocking socket without the listener's notices;
// kNoSocket when none is pending or the call fails.
SOCKET acceptBlocking(SOCKET listener);

// A dotted address directly, else the first address of the name; kUnresolved when neither.
uint32_t resolveHost(std::string_view host);

// Connected blocking socket, with FD_READ | FD_CLOSE asked for at the window when a message is
// given (the socket is then non-blocking). kNoSocket after reporting ("socket()", the host text
// when it does not resolve, "connect()", "WSAAsyncSelect()") with the port.
SOCKET connectAndNotify(WindowHandle owner, std::string_view host, int port, UINT message);
// Connected blocking socket, or kNoSocket (nothing reported).
SOCKET connectToHost(std::string_view host, int port, uint32_t timeoutMs = kConnectTimeoutMs);
SOCKET connectToAddress(uint32_t address, int port, uint32_t timeoutMs = kConnectTimeoutMs);

// Network events since the last call (FD_* bits); the event object is reset. 0 on failure.
long takeNetworkEvents(SOCKET socket, HANDLE event);
// Ties the socket's network events to an event object (the socket becomes non-blocking).
int selectEvents(SOCKET socket, HANDLE event, long events);
// An event object for socket events (manual reset, not signalled); nullptr on failure.
HANDLE createSocketEvent();
void closeSocketEvent(HANDLE& event);
// The one bounded wait of the servers' threads: the socket's event object or the stop event,
// at most timeoutMs (INFINITE for no limit).
enum class SocketWait { Ready, Stopped, TimedOut, Failed };
SocketWait waitSocketOrStop(HANDLE event, HANDLE stop, uint32_t timeoutMs);
// One accept on a listener; kNoSocket when none (lastSocketError says why). address when given.
SOCKET acceptConnection(SOCKET listener, uint32_t* address = nullptr);
// One send / receive on a non-blocking socket: the system's result (-1 = failure).
int sendOnce(SOCKET socket, const char* bytes, int length);
int receiveOnce(SOCKET socket, char* buffer, int size);
inline constexpr int kWouldBlock = WSAEWOULDBLOCK;
inline constexpr int kConnectionReset = WSAECONNRESET;

// Asks for message at window on events (the socket becomes non-blocking); 0 = success.
int selectMessages(SOCKET socket, HWND window, UINT message, long events);

// 0 when every byte was accepted, else the socket error (kErrorTimedOut after stallMs without
// progress, on blocking and non-blocking sockets alike).
int sendAll(SOCKET socket, const char* bytes, size_t length, uint32_t stallMs = kSendStallMs);
int sendText(SOCKET socket, std::string_view text, uint32_t stallMs = kSendStallMs);

// Waits for readability up to timeoutMs, then receives once: bytes (> 0), 0 when the peer closed,
// -1 on error or time-out (the thread's last error is then kErrorTimedOut).
int receiveWithTimeout(SOCKET socket, char* buffer, int size, uint32_t timeoutMs);
// The same, telling a close, a failure and a time-out apart.
Received receiveFor(SOCKET socket, char* buffer, size_t size, uint32_t timeoutMs);

// The remote / local address of a connected socket (0 when the call fails); port when given.
uint32_t peerAddress(SOCKET socket, int* port = nullptr);
uint32_t localAddress(SOCKET socket, int* port = nullptr);
// The peer address as dotted text (empty when the call fails).
std::string peerAddressText(SOCKET socket, uint32_t* address = nullptr);

// The Korean text for code, or for the thread's last socket error when code is 0.
std::string formatSocketError(std::string_view label, int number, int code = 0);
// Shows formatSocketError's text for the thread's last error in a message box owned by owner, or
// without a window as a screen trace line.
void reportSocketError(WindowHandle owner, std::string_view label, int number);

// Starts a non-blocking connect (for the connecting dialog): 0 when it completed or is pending,
// else the socket error.
int startConnect(SOCKET socket, uint32_t address, int port);
SOCKET createStreamSocket();

// A ReplySource over a socket, with the system's tick count as clock.
class SocketSource : public ReplySource {
 public:
  explicit SocketSource(SOCKET socket) : socket_(socket) {}
  Received receive(char* buffer, size_t size, uint32_t timeoutMs) override;
  uint32_t ticks() override;

 private:
  SOCKET socket_;
};

// When a WinSocket's transfer should stop: check is asked after every wait (waits are cut into
// pieces of kStopLookMs while it is set), and a wait ends at once when event is signalled
// (the event is the caller's: it is not closed here).
struct StopWhen {
  std::function<bool()> check;
  HANDLE event = nullptr;
};
inline constexpr uint32_t kStopLookMs = 100;

// A connected socket with its event object for FD_READ | FD_WRITE | FD_CLOSE: the Windows side
// of SocketStream. It owns both and closes them in its destructor; the socket is non-blocking
// while owned. Without a socket (or when the event cannot be made) every call fails.
class WinSocket : public SocketStream {
 public:
  WinSocket() = default;
  // Takes an accepted or connected socket (kNoSocket gives an empty object).
  explicit WinSocket(SOCKET socket, StopWhen stop = {});
  ~WinSocket() override;
  WinSocket(WinSocket&& other) noexcept;
  WinSocket& operator=(WinSocket&& other) noexcept;
  WinSocket(const WinSocket&) = delete;
  WinSocket& operator=(const WinSocket&) = delete;

  // Connected with a bounded wait; empty when no connection was made (lastSocketError says why).
  static WinSocket connect(std::string_view host, int port, StopWhen stop = {}, uint32_t timeoutMs = kConnectTimeoutMs);
  static WinSocket connect(uint32_t address, int port, StopWhen stop = {}, uint32_t timeoutMs = kConnectTimeoutMs);

  bool isOpen() const { return event_ != nullptr; }
  SOCKET handle() const { return socket_; }
  void setStop(StopWhen stop) { stop_ = std::move(stop); }
  // Gives the socket back blocking, without the event (which is closed); the object is empty.
  SOCKET release();
  // Closes now (the destructor does it otherwise).
  void close();

  SendAttempt send(const char* bytes, size_t size) override;
  Received receive(char* buffer, size_t size, uint32_t timeoutMs) override;
  StreamWait waitWritable(uint32_t ms) override { return wait(ms); }
  StreamWait waitReadable(uint32_t ms) override;
  void sleep(uint32_t ms) override;
  uint32_t ticks() override;
  bool stopRequested() override;

  std::string peerText() const { return peerAddressText(socket_); }
  uint32_t peer() const { return peerAddress(socket_); }
  uint32_t local() const { return localAddress(socket_); }

 private:
  StreamWait wait(uint32_t ms);
  SOCKET socket_ = kNoSocket;
  HANDLE event_ = nullptr;
  long seen_ = 0;  // network events taken so far (FD_CLOSE stays)
  StopWhen stop_;
};

// A listening socket with its event object for FD_ACCEPT; owns and closes both.
class WinListener {
 public:
  WinListener() = default;
  ~WinListener();
  WinListener(WinListener&& other) noexcept;
  WinListener& operator=(WinListener&& other) noexcept;
  WinListener(const WinListener&) = delete;
  WinListener& operator=(const WinListener&) = delete;

  // openListener's socket (its failure reported as there, without a window), non-blocking.
  static WinListener open(uint32_t address, int port);
  bool isOpen() const { return event_ != nullptr; }
  void close();
  // The port it listens on (0 when closed).
  int port() const;

  // One pending connection, blocking and without the listener's events; kNoSocket when none
  // (lastSocketError says why). The peer's address when given.
  SOCKET acceptOne(uint32_t* address = nullptr);
  // At most ms (INFINITE for no limit) for a connection to accept or for stop.
  StreamWait wait(uint32_t ms, HANDLE stop = nullptr);

 private:
  SOCKET socket_ = kNoSocket;
  HANDLE event_ = nullptr;
};

}  // namespace sx
