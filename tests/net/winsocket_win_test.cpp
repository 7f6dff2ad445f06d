// The Windows side of the socket seam against peers on 127.0.0.1: ownership of the socket and
// its event, bounded receives and sends, the stop event and check, and the listener.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "net/winsock_win.h"
#include "tests/support/loopback_peer_win.h"

namespace {

using Peer = sxtest::LoopbackPeer;

const uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1 in network order

class WinSockets : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sx::startNetworking()); }
  void TearDown() override { sx::stopNetworking(); }
};

// The handle no longer names a socket once its owner is gone.
bool handleClosed(SOCKET s) {
  int type = 0;
  int length = sizeof type;
  return getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0 &&
         WSAGetLastError() == WSAENOTSOCK;
}

TEST_F(WinSockets, OwnsTheSocketThroughMovesAndClosesItOnce) {
  Peer peer({Peer::readHead(), Peer::send("hello"), Peer::hold(3000)});
  SOCKET raw = sx::kNoSocket;
  {
    sx::WinSocket first = sx::WinSocket::connect("127.0.0.1", peer.port());
    ASSERT_TRUE(first.isOpen());
    raw = first.handle();
    sx::WinSocket second(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(first.handle(), sx::kNoSocket);
    sx::WinSocket third;
    third = std::move(second);
    EXPECT_EQ(third.handle(), raw);
    EXPECT_EQ(third.peerText(), "127.0.0.1");
    EXPECT_EQ(sx::sendWhole(third, "GET / HTTP/1.0\r\n\r\n", 5000), sx::StreamEnd::Done);
    EXPECT_EQ(peer.request(), "GET / HTTP/1.0\r\n\r\n");
    char buffer[16];
    const sx::Received got = third.receive(buffer, sizeof buffer, 5000);
    ASSERT_EQ(got.kind, sx::Received::Kind::Data);
    EXPECT_EQ(std::string(buffer, got.count), "hello");
    EXPECT_FALSE(handleClosed(raw));
  }
  EXPECT_TRUE(handleClosed(raw));
}

TEST_F(WinSockets, ReleaseGivesTheSocketBackBlockingAndUsable) {
  Peer peer({Peer::readHead(), Peer::send("ab"), Peer::hold(3000)});
  SOCKET raw = sx::kNoSocket;
  {
    sx::WinSocket lent = sx::WinSocket::connect(kLoopback, peer.port());
    ASSERT_TRUE(lent.isOpen());
    raw = lent.release();
    EXPECT_FALSE(lent.isOpen());
  }
  ASSERT_FALSE(handleClosed(raw));
  EXPECT_EQ(sx::sendText(raw, "X\r\n\r\n"), 0);
  char buffer[8];
  EXPECT_EQ(recv(raw, buffer, sizeof buffer, 0), 2);  // blocking again: waits for the bytes
  sx::closeSocketIfOpen(raw);
}

TEST_F(WinSockets, ReceiveIsBoundedAndTellsTheClose) {
  Peer peer({Peer::pause(300), Peer::send("x"), Peer::pause(300), Peer::close()});
  sx::WinSocket s = sx::WinSocket::connect("127.0.0.1", peer.port());
  ASSERT_TRUE(s.isOpen());
  char buffer[8];
  const DWORD start = GetTickCount();
  EXPECT_EQ(s.receive(buffer, sizeof buffer, 50).kind, sx::Received::Kind::TimedOut);
  EXPECT_LT(GetTickCount() - start, 250u);
  EXPECT_EQ(s.receive(buffer, sizeof buffer, 5000).kind, sx::Received::Kind::Data);
  EXPECT_EQ(s.receive(buffer, sizeof buffer, 5000).kind, sx::Received::Kind::Closed);
  EXPECT_EQ(s.receive(buffer, sizeof buffer, 5000).kind, sx::Received::Kind::Closed);
}

TEST_F(WinSockets, TheStopEventAndTheStopCheckEndWaitsAtOnce) {
  Peer peer({Peer::hold(20000)});
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> flag{false};
  {
    sx::WinSocket s = sx::WinSocket::connect("127.0.0.1", peer.port(), sx::StopWhen{{}, stop});
    ASSERT_TRUE(s.isOpen());
    EXPECT_FALSE(s.stopRequested());
    SetEvent(stop);
    char buffer[8];
    const DWORD start = GetTickCount();
    EXPECT_EQ(s.receive(buffer, sizeof buffer, 10000).kind, sx::Received::Kind::TimedOut);
    EXPECT_EQ(s.waitReadable(10000), sx::StreamWait::Stopped);
    EXPECT_TRUE(s.stopRequested());
    EXPECT_LT(GetTickCount() - start, 2000u);
    // A check is looked at between short waits.
    s.setStop(sx::StopWhen{[&flag] { return flag.load(); }, nullptr});
    EXPECT_FALSE(s.stopRequested());
    flag = true;
    const DWORD again = GetTickCount();
    EXPECT_EQ(s.waitWritable(10000) == sx::StreamWait::Stopped || s.waitReadable(10000) == sx::StreamWait::Stopped,
              true);
    EXPECT_LT(GetTickCount() - again, 2000u);
  }
  CloseHandle(stop);
}

TEST_F(WinSockets, SendingToAPeerThatNeverReadsGivesUpAfterTheStallBound) {
  Peer peer({Peer::hold(30000)});
  sx::WinSocket s = sx::WinSocket::connect("127.0.0.1", peer.port());
  ASSERT_TRUE(s.isOpen());
  std::string lots(64 << 20, 'x');
  const DWORD start = GetTickCount();
  EXPECT_EQ(sx::sendEvery(s, lots.data(), lots.size(), 1000), sx::StreamEnd::TimedOut);
  EXPECT_LT(GetTickCount() - start, 20000u);
}

TEST_F(WinSockets, ListenerAcceptsWithThePeersAddressAndClosesItself) {
  int port = 0;
  {
    sx::WinListener listener = sx::WinListener::open(kLoopback, 0);
    ASSERT_TRUE(listener.isOpen());
    port = listener.port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(listener.acceptOne(), sx::kNoSocket);  // none pending: does not block
    EXPECT_EQ(sx::lastSocketError(), sx::kWouldBlock);
    EXPECT_EQ(listener.wait(100), sx::StreamWait::TimedOut);
    sx::WinSocket client = sx::WinSocket::connect(kLoopback, port);
    ASSERT_TRUE(client.isOpen());
    ASSERT_EQ(listener.wait(5000), sx::StreamWait::Ready);
    uint32_t address = 0;
    sx::WinSocket accepted(listener.acceptOne(&address));
    ASSERT_TRUE(accepted.isOpen());
    EXPECT_EQ(address, kLoopback);
    EXPECT_EQ(sx::sendWhole(accepted, "220 hi\n", 5000), sx::StreamEnd::Done);
    char buffer[16];
    const sx::Received got = client.receive(buffer, sizeof buffer, 5000);
    ASSERT_EQ(got.kind, sx::Received::Kind::Data);
    EXPECT_EQ(std::string(buffer, got.count), "220 hi\n");
    HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(listener.wait(INFINITE, stop), sx::StreamWait::Stopped);
    CloseHandle(stop);
  }
  EXPECT_FALSE(sx::WinSocket::connect(kLoopback, port, {}, 2000).isOpen());
}

}  // namespace
