// The socket layer against scripted peers on 127.0.0.1: listeners, connects, bounded sends and
// receives, network events and the Korean error texts. Nothing leaves the loopback network.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "net/socket_error_text.h"
#include "net/winsock_win.h"
#include "tests/support/loopback_peer_win.h"

namespace {

using Peer = sxtest::LoopbackPeer;

// Windows runs little-endian, so the low byte 7F comes first in memory and the bytes read 127, 0,
// 0, 1.
const uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1 in network order

class Sockets : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test calls the socket layer without a
  // successful start.
  void SetUp() override { ASSERT_TRUE(sx::startNetworking()); }
  void TearDown() override { sx::stopNetworking(); }
};

// A port nothing listens on: bound and closed again.
int closedPort() {
  SOCKET s = sx::createStreamSocket();
  // Port 0 lets the system pick a free port. It has to be read back before the close, while the
  // socket still holds it.
  sx::bindTo(s, kLoopback, 0);
  int port = 0;
  sx::localAddress(s, &port);
  sx::closeSocketIfOpen(s);
  return port;
}

TEST_F(Sockets, ListenerOnAPortInUseReportsBind) {
  // Port 0 again: the system chooses, and localAddress tells which port the second listener must
  // collide with.
  SOCKET first = sx::openListener(nullptr, kLoopback, 0, 0);
  ASSERT_NE(first, sx::kNoSocket);
  int port = 0;
  EXPECT_EQ(sx::localAddress(first, &port), kLoopback);
  ASSERT_GT(port, 0);
  SOCKET second = sx::openListener(nullptr, kLoopback, port, 0);
  EXPECT_EQ(second, sx::kNoSocket);
  EXPECT_EQ(sx::lastSocketError(), sx::kErrorAddressInUse);
  // Without a code argument the text comes from the thread's last error, so no other socket call
  // may come between the failed listener and this line.
  EXPECT_EQ(sx::formatSocketError("bind()", port),
            "bind(): " + std::to_string(port) + "포트는 실행되어 있는 프로그램이 사용중입니다");
  // The handle is set to kNoSocket by the call, which is what makes the repeated close below do
  // nothing.
  sx::closeSocketIfOpen(first);
  EXPECT_EQ(first, sx::kNoSocket);
  sx::closeSocketIfOpen(first);  // a second close is harmless
}

TEST_F(Sockets, ResolvesOnlyLoopbackNamesHere) {
  EXPECT_EQ(sx::resolveHost("127.0.0.1"), kLoopback);
  EXPECT_EQ(sx::resolveHost("localhost"), kLoopback);
  EXPECT_EQ(sx::resolveHost(""), sx::kUnresolved);
  // 300 letters are more than a DNS name can hold, so this must end as unresolved like the empty
  // name.
  EXPECT_EQ(sx::resolveHost(std::string(300, 'a')), sx::kUnresolved);
}

TEST_F(Sockets, ClosedPortIsRefused) {
  int port = closedPort();
  EXPECT_EQ(sx::connectToHost("127.0.0.1", port), sx::kNoSocket);
  // Formatted before the next connect attempts, which would replace the thread's last error.
  EXPECT_EQ(sx::formatSocketError("connect()", port), "connect(): 응답이 없습니다");
  EXPECT_EQ(sx::connectToAddress(kLoopback, port), sx::kNoSocket);
  EXPECT_EQ(sx::connectAndNotify(nullptr, "127.0.0.1", port, 0), sx::kNoSocket);
  EXPECT_EQ(sx::connectToHost("127.0.0.1", 0), sx::kNoSocket);
}

TEST_F(Sockets, ReceiveTellsDataCloseAndTimeOut) {
  // The 400 ms pause is the gap in which the short waits below must run out. The hold keeps the
  // connection open after "x", so the close is seen as a separate event.
  Peer peer({Peer::readHead(), Peer::send("hello"), Peer::pause(400), Peer::send("x"), Peer::hold(1500)});
  SOCKET s = sx::connectToHost("localhost", peer.port());
  ASSERT_NE(s, sx::kNoSocket);
  EXPECT_EQ(sx::peerAddressText(s), "127.0.0.1");
  int port = 0;
  EXPECT_EQ(sx::peerAddress(s, &port), kLoopback);
  EXPECT_EQ(port, peer.port());
  EXPECT_EQ(sx::sendText(s, "GET / HTTP/1.0\r\n\r\n"), 0);
  EXPECT_EQ(peer.request(), "GET / HTTP/1.0\r\n\r\n");
  char buffer[16];
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 5000), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  // The blocking socket waits at most the time-out; then the next piece still arrives.
  DWORD start = GetTickCount();
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 100), -1);
  EXPECT_EQ(sx::lastSocketError(), sx::kErrorTimedOut);
  EXPECT_LT(GetTickCount() - start, 5000u);
  // A time-out of 0 only looks. About 100 of the 400 ms have passed by now, so "x" is not there
  // yet and the answer is -1, not 0.
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 5000), 1);
  // 0 means the peer closed in order, while -1 stands for a time-out or an error. Callers must
  // keep the two apart.
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 5000), 0);  // closed after the hold
  sx::closeSocketIfOpen(s);
}

TEST_F(Sockets, PeerThatClosesAtOnce) {
  Peer peer({Peer::close()});
  SOCKET s = sx::connectToHost("127.0.0.1", peer.port());
  ASSERT_NE(s, sx::kNoSocket);
  char buffer[8];
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 5000), 0);
  sx::closeSocketIfOpen(s);
}

TEST_F(Sockets, SendToAPeerThatNeverReadsGivesUp) {
  // The hold is longer than the 20 seconds allowed below, so giving up must come from the sender's
  // own time-out and not from the peer closing.
  Peer peer({Peer::hold(30000)});
  for (bool nonBlocking : {false, true}) {
    SOCKET s = sx::connectToHost("127.0.0.1", peer.port());
    if (s == sx::kNoSocket) break;  // the peer takes one connection; the second finds none
    ASSERT_EQ(sx::setNonBlocking(s, nonBlocking), 0);
    // 64 << 20 is 67,108,864 bytes, far more than the socket buffers take while nobody reads, so
    // the send is bound to stall.
    std::string lots(64 << 20, 'x');
    DWORD start = GetTickCount();
    EXPECT_EQ(sx::sendAll(s, lots.data(), lots.size(), 1000), sx::kErrorTimedOut);
    EXPECT_LT(GetTickCount() - start, 20000u);
    sx::closeSocketIfOpen(s);
  }
}

TEST_F(Sockets, NonBlockingSendsAndEvents) {
  Peer peer({Peer::readHead(), Peer::pause(100), Peer::send("ab"), Peer::hold(2000)});
  SOCKET s = sx::connectToHost("127.0.0.1", peer.port());
  ASSERT_NE(s, sx::kNoSocket);
  ASSERT_EQ(sx::setNonBlocking(s, true), 0);
  char buffer[8];
  // The peer is still waiting for a request head, so nothing can have arrived and a non-blocking
  // read must report that it would block.
  EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(sx::lastSocketError(), sx::kErrorWouldBlock);
  HANDLE event = WSACreateEvent();
  ASSERT_EQ(sx::selectEvents(s, event, FD_READ | FD_CLOSE), 0);
  // The empty line ends the head the peer waits for. It answers 100 ms later, which is what sets
  // the event.
  EXPECT_EQ(sx::sendText(s, "X\r\n\r\n"), 0);
  ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(sx::takeNetworkEvents(s, event) & FD_READ, FD_READ);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // reset by the call
  EXPECT_EQ(sx::receiveWithTimeout(s, buffer, sizeof buffer, 1000), 2);
  sx::closeSocketIfOpen(s);
  // Closed after the socket, which is tied to the event until then.
  WSACloseEvent(event);
}

TEST_F(Sockets, ClientBoundToASecondLoopbackAddress) {
  // Address 0 listens on all local addresses, and port 0 takes a free one.
  SOCKET listener = sx::openListener(nullptr, 0, 0, 0);
  ASSERT_NE(listener, sx::kNoSocket);
  int port = 0;
  sx::localAddress(listener, &port);
  SOCKET client = sx::createStreamSocket();
  const uint32_t second = 0x0200007Fu;  // 127.0.0.2
  // Binding before the connect fixes the source address. Without it the system would choose one,
  // and the accepted side could not be expected to see 127.0.0.2.
  ASSERT_EQ(sx::bindTo(client, second, 0), 0);
  ASSERT_EQ(sx::startConnect(client, kLoopback, port), 0);
  // The connect above completes against the listener's queue before accept is called, so one
  // thread can play both sides.
  SOCKET accepted = accept(listener, nullptr, nullptr);
  ASSERT_NE(accepted, sx::kNoSocket);
  EXPECT_EQ(sx::peerAddressText(accepted), "127.0.0.2");
  sx::closeSocketIfOpen(accepted);
  sx::closeSocketIfOpen(client);
  sx::closeSocketIfOpen(listener);
}

TEST_F(Sockets, ErrorTextOfTheThreadsLastError) {
  // Set by hand, so the text is checked without looking up a name.
  WSASetLastError(11001);
  EXPECT_EQ(sx::formatSocketError("example.invalid", 80), "example.invalid: 인터넷에 연결되지 않았습니다");
  // A code passed as third argument is used in place of the thread's last error. 10054 has no
  // wording of its own and gets the general text with its number.
  EXPECT_EQ(sx::formatSocketError("recv()", 0, 10054), "recv() 에서 10054번 오류가 발생했습니다");
}

}  // namespace
