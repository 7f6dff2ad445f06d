// Socket library start and ICMP echo under the real system (loopback only), and the echo's rules
// over fake ICMP functions. Nothing here sends to an address outside 127.0.0.0/8.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/internet_probe_win.h"
#include "net/ping_win.h"
#include "net/winsock_win.h"

namespace {

TEST(Winsock, StartsVersionOneOneAndReleases) {
  WSADATA data{};
  ASSERT_TRUE(sx::startNetworking(&data));
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_NE(s, INVALID_SOCKET);
  if (s != INVALID_SOCKET) closesocket(s);
  sx::stopNetworking();
  // A second release must not undo a start it does not own.
  ASSERT_TRUE(sx::startNetworkingOrTell(nullptr));
  sx::stopNetworking();
  sx::stopNetworking();
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(PingHost, LoopbackAnswers) {
  std::string note = "stale";
  uint64_t before = sx::echoRequestsSent();
  EXPECT_EQ(sx::pingHost("127.0.0.1", 1000, &note), 1);
  EXPECT_EQ(note, "");
  EXPECT_EQ(sx::echoRequestsSent(), before + 1);
  const sx::ProbeCalls calls = sx::systemProbeCalls(1000);
  EXPECT_TRUE(sx::probeInternet(std::vector<std::string>{"none", "127.0.0.1"}, calls.ping, calls.connected));
}

TEST(PingHost, UnparseableAddressSendsNothing) {
  for (const char* text : {"none", "999.1.1.1", "localhost", "", "127.0.0", "127.0.0.1 "}) {
    uint64_t before = sx::echoRequestsSent();
    std::string note = "stale";
    EXPECT_EQ(sx::pingHost(text, 1000, &note), 0) << text;
    EXPECT_EQ(note, "") << text;
    EXPECT_EQ(sx::echoRequestsSent(), before) << text;
  }
}

// Our reply buffer takes a full echo; one that holds the record but not all the data is refused,
// and so are the 92 bytes that fit a 32-bit record, in a 64-bit process. (Windows also wants the
// 8 bytes on top that we add; Wine only checks record plus data.)
TEST(PingHost, ReplyBufferSizeRule) {
  static_assert(sx::echoReplyBufferSize(64) == sizeof(ICMP_ECHO_REPLY) + 72);

  HANDLE icmp = IcmpCreateFile();
  ASSERT_NE(icmp, INVALID_HANDLE_VALUE);
  unsigned char data[sx::kEchoDataSize];
  memset(data, 0xAA, sizeof data);
  std::vector<DWORD> reply(64);
  auto echo = [&](DWORD size) {
    std::fill(reply.begin(), reply.end(), 0);
    return IcmpSendEcho(icmp, htonl(INADDR_LOOPBACK), data, sizeof data, nullptr, reply.data(), size, 1000);
  };
  ASSERT_EQ(echo(sx::echoReplyBufferSize(sx::kEchoDataSize)), 1u);
  const auto* record = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
  EXPECT_EQ(record->Status, static_cast<ULONG>(IP_SUCCESS));
  EXPECT_EQ(record->DataSize, sx::kEchoDataSize);
  EXPECT_EQ(echo(sizeof(ICMP_ECHO_REPLY) + sx::kEchoDataSize - 1), 0u);
  if (sizeof(void*) == 8) {
    EXPECT_EQ(echo(92), 0u);
  }
  IcmpCloseHandle(icmp);
}

// Fake ICMP functions: what the caller handed over, and the reply the fake writes.
struct FakeIcmp {
  bool openFails = false;
  DWORD replies = 1;
  ULONG status = IP_SUCCESS;
  int creates = 0, closes = 0, sends = 0;
  IPAddr target = 0;
  WORD requestSize = 0;
  bool dataIsAA = false;
  DWORD replySize = 0;
  DWORD timeout = 0;
};
FakeIcmp* fake = nullptr;

HANDLE WINAPI fakeCreate() {
  ++fake->creates;
  return fake->openFails ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(0x1234);
}
BOOL WINAPI fakeClose(HANDLE) {
  ++fake->closes;
  return TRUE;
}
DWORD WINAPI fakeSend(HANDLE, IPAddr to, LPVOID data, WORD size, PIP_OPTION_INFORMATION, LPVOID reply,
                      DWORD replySize, DWORD timeout) {
  ++fake->sends;
  fake->target = to;
  fake->requestSize = size;
  const auto* bytes = static_cast<const unsigned char*>(data);
  fake->dataIsAA = true;
  for (WORD i = 0; i < size; ++i) fake->dataIsAA = fake->dataIsAA && bytes[i] == 0xAA;
  fake->replySize = replySize;
  fake->timeout = timeout;
  if (replySize < sizeof(ICMP_ECHO_REPLY) * fake->replies) return 0;
  auto* records = static_cast<ICMP_ECHO_REPLY*>(reply);
  for (DWORD i = 0; i < fake->replies; ++i) {
    records[i] = ICMP_ECHO_REPLY{};
    records[i].Address = to;
    records[i].Status = fake->status;
  }
  return fake->replies;
}

TEST(PingWith, CountsOnlySuccessfulRepliesAndReportsWhatFailed) {
  const sx::IcmpFunctions all{fakeCreate, fakeClose, fakeSend};
  struct Case {
    const char* name;
    sx::IcmpFunctions functions;
    bool openFails;
    DWORD replies;
    ULONG status;
    int expected;
    const char* note;
    int sends;
  };
  const Case cases[] = {
      {"success", all, false, 1, IP_SUCCESS, 1, "", 1},
      // An unreachable address comes back as one reply carrying the error.
      {"error status", all, false, 1, IP_DEST_HOST_UNREACHABLE, 0, "", 1},
      {"error status 11005", all, false, 1, 11005, 0, "", 1},
      {"no reply", all, false, 0, IP_SUCCESS, 0, "", 1},
      {"echo handle fails", all, true, 1, IP_SUCCESS, 0, sx::kIcmpCannotOpen, 0},
      {"no send function", {fakeCreate, fakeClose, nullptr}, false, 1, IP_SUCCESS, 0, sx::kIcmpMissingFunction, 0},
      {"no create function", {nullptr, fakeClose, fakeSend}, false, 1, IP_SUCCESS, 0, sx::kIcmpMissingFunction, 0},
  };
  for (const Case& c : cases) {
    FakeIcmp state;
    state.openFails = c.openFails;
    state.replies = c.replies;
    state.status = c.status;
    fake = &state;
    std::string note = "stale";
    EXPECT_EQ(sx::pingWith(c.functions, "127.0.0.1", 700, &note), c.expected) << c.name;
    EXPECT_EQ(note, c.note) << c.name;
    EXPECT_EQ(state.sends, c.sends) << c.name;
    EXPECT_EQ(state.closes, state.creates - (c.openFails ? 1 : 0)) << c.name << ": handle closed";
    if (c.sends) {
      EXPECT_EQ(state.target, htonl(INADDR_LOOPBACK)) << c.name;
      EXPECT_EQ(state.requestSize, sx::kEchoDataSize) << c.name;
      EXPECT_TRUE(state.dataIsAA) << c.name;
      EXPECT_GE(state.replySize, sizeof(ICMP_ECHO_REPLY) + state.requestSize + 8) << c.name;
      EXPECT_EQ(state.timeout, 700u) << c.name;
    }
  }
  fake = nullptr;
}

TEST(PingWith, UnparseableAddressTouchesNoFunction) {
  FakeIcmp state;
  fake = &state;
  EXPECT_EQ(sx::pingWith({fakeCreate, fakeClose, fakeSend}, "999.1.1.1", 1000, nullptr), 0);
  EXPECT_EQ(state.creates + state.sends + state.closes, 0);
  fake = nullptr;
}

}  // namespace
