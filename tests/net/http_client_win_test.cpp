// The HTTP client's operations against scripted peers on 127.0.0.1, without a window and with
// the connecting dialog. Nothing leaves the loopback network.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/wintext_win.h"
#include "net/connect_dialog_win.h"
#include "net/http_checks.h"
#include "net/http_client_win.h"
#include "net/http_date.h"
#include "net/http_request.h"
#include "net/res/net_ids.h"
#include "net/winsock_win.h"
#include "tests/support/loopback_peer_win.h"

namespace {

using Peer = sxtest::LoopbackPeer;

// Windows sockets must be started before the first socket call. Peers are locals of the test
// bodies, so they are gone before TearDown stops networking.
class HttpClient : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sx::startNetworking()); }
  void TearDown() override { sx::stopNetworking(); }
};

// Binding to port 0 lets the system choose a free port. Once the socket is closed nothing listens
// there, so a connection to the number is refused for as long as no other program takes it.
int closedPort() {
  SOCKET s = sx::createStreamSocket();
  sx::bindTo(s, 0x0100007Fu, 0);
  int port = 0;
  sx::localAddress(s, &port);
  sx::closeSocketIfOpen(s);
  return port;
}

// The Host header carries the port because the peers listen on ports other than 80, the one that
// buildRequest leaves out.
std::string expectedRequest(int port, const char* path) {
  return std::string("GET /") + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\n\r\n";
}

TEST_F(HttpClient, FetchResultCodes) {
  const std::string ok5 = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n";
  struct Case {
    const char* name;
    std::vector<Peer::Step> steps;
    int result;
    std::string body;
  };
  // Where a hold follows the complete body, the connection stays open, so 200 or 210 must come
  // from counting bytes and not from a close. The 200 ms pause makes the two halves of the head
  // arrive in separate receives.
  const Case cases[] = {
      {"length met", {Peer::readHead(), Peer::send(ok5 + "hello"), Peer::hold(3000)}, 200, "hello"},
      {"head split across two sends",
       {Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\nContent-Le"), Peer::pause(200),
        Peer::send("ngth: 5\r\n\r\nhello")},
       200, "hello"},
      {"404 with body", {Peer::readHead(), Peer::send("HTTP/1.1 404 Not Found\r\n\r\nno such file")}, 404,
       "no such file"},
      {"not http", {Peer::readHead(), Peer::send("FOO")}, 412, ""},
      {"short body", {Peer::readHead(), Peer::send(ok5 + "hel")}, 486, "hel"},
      {"long body", {Peer::readHead(), Peer::send(ok5 + "hello world"), Peer::hold(3000)}, 210, "hello world"},
      {"length of 3000000000", {Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\nContent-Length: 3000000000\r\n\r\nab")},
       486, "ab"},
      {"no length, closed", {Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\n\r\nall of it")}, 200, "all of it"},
      {"silent peer", {Peer::readHead(), Peer::hold(5000)}, 484, ""},
      {"silent body", {Peer::readHead(), Peer::send(ok5 + "he"), Peer::hold(5000)}, 408, "he"},
      {"closed at once", {Peer::close()}, 484, ""},
  };
  // Both waits are far below the 5000 ms holds, so the silent cases end by timeout and not because
  // the peer leaves.
  const sx::HttpTimeouts quick{600, 600, 2000};
  for (const Case& c : cases) {
    Peer peer(c.steps);
    char buffer[64] = "";
    size_t size = sizeof buffer;
    std::string url = "http://127.0.0.1:" + std::to_string(peer.port()) + "/a.mp3";
    // A null owner window selects the path without the connecting dialog.
    EXPECT_EQ(sx::fetchPage(nullptr, url, buffer, size, quick), c.result) << c.name;
    EXPECT_EQ(std::string(buffer, size), c.body) << c.name;
    // The peer that closes at once does not read a request, so there is none to compare.
    if (c.steps.front().kind == Peer::Step::ReadHead) {
      EXPECT_EQ(peer.request(), expectedRequest(peer.port(), "a.mp3")) << c.name;
    }
  }
  char buffer[16] = "";
  size_t size = sizeof buffer;
  EXPECT_EQ(sx::fetchPage(nullptr, "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", buffer, size), 484);
  size = sizeof buffer;
  // Without a path and on port 80 the plan itself refuses, which gives 400 where the closed port
  // above gave 484.
  EXPECT_EQ(sx::fetchPage(nullptr, "http://127.0.0.1", buffer, size), 400);
}

// The buffer works both ways: it brings in the request text and receives the body over it. The
// text is used only because the URL has no path and names a port of its own.
TEST_F(HttpClient, RawModeSendsTheBufferTextVerbatim) {
  Peer peer({Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\n\r\ndone")});
  char buffer[64] = "CMD /x HTTP/1.0\r\nX-Own: 1\r\n\r\n";
  size_t size = sizeof buffer;
  EXPECT_EQ(sx::fetchPage(nullptr, "127.0.0.1:" + std::to_string(peer.port()), buffer, size), 200);
  EXPECT_EQ(peer.request(), "CMD /x HTTP/1.0\r\nX-Own: 1\r\n\r\n");
  EXPECT_EQ(std::string(buffer, size), "done");
}

TEST_F(HttpClient, SendRequestOnAConnectedSocket) {
  Peer peer({Peer::readHead(), Peer::hold(2000)});
  SOCKET s = sx::connectToHost("127.0.0.1", peer.port());
  ASSERT_NE(s, sx::kNoSocket);
  // Refused before a byte is sent: the peer's request further down begins with the GET of the
  // second call on the same socket.
  EXPECT_EQ(sx::sendRequest(s, "bad host", 80, "x", 0), sx::kHttpBadRequest);
  // The Host header is made from the arguments, not from the address the socket is connected to.
  EXPECT_EQ(sx::sendRequest(s, "localhost", 8080, "a b.mp3", 4096), 0);
  EXPECT_EQ(peer.request(), "GET /a%20b.mp3 HTTP/1.0\r\nHost: localhost:8080\r\nUser-Agent: Sonarix/3.21\r\n"
                            "Accept: */*\r\nRange: bytes=4096-\r\n\r\n");
  sx::closeSocketIfOpen(s);
}

TEST_F(HttpClient, ProbeAndCompareWithTheLocalCopy) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  // The process id keeps test runs at the same time from sharing one file.
  std::string path = std::string(folder) + "sx_remote_differs_" + std::to_string(GetCurrentProcessId()) + ".bin";
  {
    // The enclosing block closes the stream before the facts are read, so that size and last write
    // time are final.
    std::ofstream out(path, std::ios::binary);
    out << std::string(1234, 'z');
  }
  std::optional<sx::LocalFileFacts> facts = sx::localFileFacts(path);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->size, 1234u);
  // The peer answers with the file's own time. The header drops the fraction of a second, which
  // the one-second tolerance of the comparison absorbs.
  std::string date = sx::formatHttpDate(sx::calendarOfFileTime(facts->lastWrite));
  auto answer = [&](int length) {
    return Peer::send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\nLast-Modified: " + date +
                      "\r\n\r\n");
  };
  {
    // The length is announced but no body follows and the connection stays open; the probe must
    // return from the head alone.
    Peer peer({Peer::readHead(), answer(1234), Peer::hold(3000)});
    int64_t length = 0;
    sx::CalendarTime modified;
    EXPECT_EQ(sx::probeUrl("http://127.0.0.1:" + std::to_string(peer.port()) + "/f", length, modified), 200);
    EXPECT_EQ(length, 1234);
    EXPECT_EQ(sx::formatHttpDate(modified), date);
  }
  struct Case {
    int length;
    std::string local;
    bool differs;
  };
  // One byte more on the peer counts as a difference, while a missing local file does not.
  const Case cases[] = {{1234, path, false}, {1235, path, true}, {1234, path + ".missing", false}};
  for (const Case& c : cases) {
    Peer peer({Peer::readHead(), answer(c.length)});
    EXPECT_EQ(sx::remoteDiffers("http://127.0.0.1:" + std::to_string(peer.port()) + "/f", c.local), c.differs)
        << c.length << c.local;
  }
  {
    Peer peer({Peer::readHead(), Peer::send("HTTP/1.0 404 Not Found\r\n\r\n")});
    EXPECT_FALSE(sx::remoteDiffers("http://127.0.0.1:" + std::to_string(peer.port()) + "/f", path));
  }
  DeleteFileA(path.c_str());
}

TEST_F(HttpClient, PublicAddressFromTheEchoPage) {
  EXPECT_FALSE(sx::lookupPublicAddress(nullptr, ""));
  // The address outlives the call that looked it up, so each step checks what the latest lookup
  // left behind; here an empty host leaves it empty.
  EXPECT_EQ(sx::publicAddress(), "");
  {
    Peer peer({Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\n\r\n127.0.0.9\r\n")});
    EXPECT_TRUE(sx::lookupPublicAddress(nullptr, "127.0.0.1:" + std::to_string(peer.port())));
    // The lookup adds the page name itself; the host text supplies only the host and the port.
    EXPECT_EQ(peer.request(), expectedRequest(peer.port(), "GETIP.PHP"));
    EXPECT_EQ(sx::publicAddress(), "127.0.0.9");
  }
  {
    // Not an address: the local end of a connection to the host stands in.
    Peer peer({Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\n\r\n<b>1</b>")});
    // False although an address is set afterwards: the result tells whether the page gave one, and
    // a caller that wants the substitute has to read publicAddress.
    EXPECT_FALSE(sx::lookupPublicAddress(nullptr, "127.0.0.1:" + std::to_string(peer.port())));
    EXPECT_EQ(sx::publicAddress(), "127.0.0.1");
  }
  EXPECT_FALSE(sx::lookupPublicAddress(nullptr, "127.0.0.1:" + std::to_string(closedPort())));
  EXPECT_EQ(sx::publicAddress(), "");
}

// Watches the connecting dialog of the test thread from a second thread: every text it shows,
// its caption and window name; cancels it when asked.
class DialogWatch {
 public:
  // The thread id is taken here, on the test thread, because the worker needs the thread that owns
  // the dialog and not its own. A second thread is needed since fetchPage does not return while
  // the dialog is up.
  explicit DialogWatch(bool cancelOnWait = false) : thread_(GetCurrentThreadId()), cancel_(cancelOnWait) {
    worker_ = std::thread([this] { run(); });
  }
  // A std::thread that is still joinable when destroyed ends the program; the check is needed
  // because texts() may have joined it already.
  ~DialogWatch() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
  }
  // Stops and joins the worker before handing out the list. caption and name are written by the
  // worker without a lock, so read them only after this call.
  std::vector<std::string> texts() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    return texts_;
  }
  std::string caption, name;

 private:
  void run() {
    while (!stop_) {
      HWND dialog = nullptr;
      // The callback is a lambda without captures, as the Windows call demands, so the result
      // travels through the LPARAM. The dialog is known by its text control, which the owner
      // window lacks.
      EnumThreadWindows(
          thread_,
          [](HWND w, LPARAM p) -> BOOL {
            if (GetDlgItem(w, IDC_CONNECTING_TEXT)) *reinterpret_cast<HWND*>(p) = w;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&dialog));
      if (dialog) {
        wchar_t text[256] = L"";
        // A dialog that closes between the search and this read gives no text, and the last good
        // caption is then kept.
        if (GetWindowTextW(dialog, text, 256) > 0) caption = sx::fromWide(text);
        if (GetDlgItemTextW(dialog, IDC_WINDOW_NAME, text, 256) > 0) name = sx::fromWide(text);
        GetDlgItemTextW(dialog, IDC_CONNECTING_TEXT, text, 256);
        std::string shown = sx::fromWide(text);
        // Only changes are recorded. A text shown for less than the 5 ms between polls can be
        // missed.
        if (!shown.empty() && (texts_.empty() || texts_.back() != shown)) texts_.push_back(shown);
        // Posted rather than sent, so the watcher does not wait for the dialog to handle it. It is
        // the same message that a Cancel button gives.
        if (cancel_ && shown.find("응답을 기다리고") != std::string::npos) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      }
      Sleep(5);
    }
  }
  DWORD thread_;
  bool cancel_;
  std::atomic<bool> stop_{false};
  std::vector<std::string> texts_;
  std::thread worker_;
};

// Adds the owner window that makes fetchPage show the dialog. The base class starts networking
// first and stops it last, after the window is gone.
class ConnectingDialog : public HttpClient {
 protected:
  void SetUp() override {
    HttpClient::SetUp();
    // Created without WS_VISIBLE, so the owner itself does not appear on screen.
    owner_ = CreateWindowExW(0, L"STATIC", L"Sonarix", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    HttpClient::TearDown();
  }
  HWND owner_ = nullptr;
};

// The dialog ends with the first bytes, which already hold the head and "hello". These must be
// passed on to the exchange, which then reads "world" 200 ms later to reach the stated 10.
TEST_F(ConnectingDialog, AnswerEndsTheDialogAndTheBodyFollows) {
  Peer peer({Peer::readHead(), Peer::send("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello"), Peer::pause(200),
             Peer::send("world")});
  DialogWatch watch;
  char buffer[64] = "";
  size_t size = sizeof buffer;
  EXPECT_EQ(sx::fetchPage(owner_, "http://127.0.0.1:" + std::to_string(peer.port()) + "/p", buffer, size), 200);
  EXPECT_EQ(std::string(buffer, size), "helloworld");
  EXPECT_EQ(peer.request(), expectedRequest(peer.port(), "p"));
  // Called for its join, so that caption and name are complete before they are compared.
  watch.texts();
  EXPECT_EQ(watch.caption, "연결중...");
  EXPECT_EQ(watch.name, "ConnectingHost");
}

TEST_F(ConnectingDialog, TextsAndEndings) {
  struct Case {
    const char* name;
    const char* host;
    bool listen;
    std::vector<Peer::Step> steps;
    std::vector<std::string> texts;  // the last texts shown, in order
    // The lower bound on the time spent: 1400 allows some slack below the 1500 ms deadline. The
    // two failures last at least 2900 ms, beyond that deadline, so their closing text stays
    // readable for a while.
    DWORD atLeastMs;
  };
  // A host given by name is shown by that name, while a numeric address is replaced by a general
  // word for the other side.
  const Case cases[] = {
      {"silent host ends at the deadline", "localhost", true, {Peer::readHead(), Peer::hold(8000)},
       {"localhost의 응답을 기다리고 있습니다"}, 1400},
      {"peer closes before sending", "127.0.0.1", true, {Peer::readHead(), Peer::close()},
       {"상대방의 응답을 기다리고 있습니다", "연결이 끊어졌습니다"}, 2900},
      {"refused", "127.0.0.1", false, {}, {"WM_SELECT: 응답이 없습니다"}, 2900},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Peer> peer;
    int port = closedPort();
    if (c.listen) {
      peer = std::make_unique<Peer>(c.steps);
      port = peer->port();
    }
    // A new watcher per case keeps the texts of one dialog out of the next list.
    DialogWatch watch;
    char buffer[64] = "";
    size_t size = sizeof buffer;
    DWORD start = GetTickCount();
    sx::HttpTimeouts timeouts{2000, 2000, 1500};
    EXPECT_EQ(sx::fetchPage(owner_, std::string("http://") + c.host + ":" + std::to_string(port) + "/p", buffer, size,
                            timeouts),
              484)
        << c.name;
    DWORD spent = GetTickCount() - start;
    EXPECT_GE(spent, c.atLeastMs) << c.name;
    EXPECT_LT(spent, 10000u) << c.name;
    std::vector<std::string> texts = watch.texts();
    // Fatal because the subtraction below would otherwise reach before the start of the list.
    ASSERT_GE(texts.size(), c.texts.size()) << c.name;
    // Only the end of the list is compared, as the watcher may or may not catch the short-lived
    // texts before it.
    std::vector<std::string> last(texts.end() - static_cast<long>(c.texts.size()), texts.end());
    EXPECT_EQ(last, c.texts) << c.name;
    for (const std::string& text : texts) EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
  }
}

TEST_F(ConnectingDialog, CancelEndsAtOnce) {
  Peer peer({Peer::readHead(), Peer::hold(8000)});
  // The watcher cancels once the waiting text is up, so the connection already stands at that
  // moment.
  DialogWatch watch(true);
  char buffer[64] = "";
  size_t size = sizeof buffer;
  DWORD start = GetTickCount();
  EXPECT_EQ(sx::fetchPage(owner_, "http://127.0.0.1:" + std::to_string(peer.port()) + "/p", buffer, size), 484);
  // The peer holds for 8000 ms, so ending below 5000 ms shows that the wait did not last until the
  // peer left.
  EXPECT_LT(GetTickCount() - start, 5000u);
}

}  // namespace
