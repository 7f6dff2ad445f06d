// The FTP rows of the administration window's transfer list, on a plain list view: from copied
// records beside an HTTP row, and from the running server with a live client. Needs a display.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "ftp/ftp_rows_win.h"
#include "ftp/ftp_server_win.h"
#include "serving/password_hash.h"
#include "serving/user_account.h"
#include "serving/user_store.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "wingui/listview_win.h"

namespace {

using sx::FtpCommand;
using sx::FtpStatus;

#define REQUIRE_DISPLAY() \
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a"

class FtpRows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    window_ = CreateWindowExW(0, L"STATIC", L"rows", WS_POPUP, 0, 0, 600, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_WINDOW(window_);
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 600, 300, window_,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_WINDOW(list_);
    for (int column = 0; column < 7; ++column) {
      LVCOLUMNW c{};
      c.mask = LVCF_WIDTH;
      c.cx = 80;
      SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
    }
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }

  int rows() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  std::vector<std::string> row(int index) const {
    std::vector<std::string> cells;
    for (int column = 0; column < 7; ++column) cells.push_back(sx::cellText(list_, index, column));
    return cells;
  }
  LPARAM data(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
  }
  int addRow(LPARAM record, const char* service) {
    const int index = sx::insertRow(list_, -1, "other", record);
    sx::setCellText(list_, index, 6, service);
    return index;
  }

  HWND window_ = nullptr;
  HWND list_ = nullptr;
};

// Rows follow the records: new ones appended with the connection id as item data, known ones updated in
// place, "FTP" rows of ended records removed; the HTTP row stays even when it carries the id of an
// FTP record.
TEST_F(FtpRows, RowsFollowTheRecords) {
  REQUIRE_DISPLAY();
  const int a = 1, b = 2, gone = 3;  // connection ids
  addRow(static_cast<LPARAM>(a), "HTTP");
  addRow(static_cast<LPARAM>(gone), "FTP");
  std::vector<FtpStatus> records = {
      {a, "kim", "", FtpCommand::Pass, 0, 0, 0, 0},
      {b, "lee", "D:\\MP3\\a.mp3", FtpCommand::Retr, 5000, 12345, 2550, 3725},
  };
  sx::showFtpRows(list_, records);
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(row(0)[6], "HTTP");
  EXPECT_EQ(row(1), (std::vector<std::string>{"kim", "\\", "", "", "", "PASS", "FTP"}));
  EXPECT_EQ(data(1), static_cast<LPARAM>(a));
  EXPECT_EQ(row(2), (std::vector<std::string>{"lee", "D:\\MP3\\a.mp3", "123.4k", "25.50%", "1:02:05",
                                              "RETR: Download", "FTP"}));
  EXPECT_EQ(data(2), static_cast<LPARAM>(b));

  // The second connection moved on, the first ended.
  records = {{b, "lee", "D:\\MP3\\a.mp3", FtpCommand::Retr, 9000, 12345, 5000, 60}};
  sx::showFtpRows(list_, records);
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(row(0)[6], "HTTP");
  EXPECT_EQ(row(1)[3], "50.00%");
  EXPECT_EQ(row(1)[4], "1:00");
  EXPECT_EQ(data(1), static_cast<LPARAM>(b));

  sx::showFtpRows(list_, {});
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(row(0)[6], "HTTP");
}

// The running server: a client that logged in shows as its row, and its row goes with it.
TEST_F(FtpRows, ALiveConnectionHasItsRow) {
  REQUIRE_DISPLAY();
  sx::UserAccount kim;
  kim.id = "kim";
  kim.passwordHash = sx::hashPassword("pw");
  kim.group = "기본검색";
  kim.rights = sx::kRightFtp;
  ASSERT_TRUE(sx::programUsers().addUser(kim));

  WSADATA wsa;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
  // A free loopback port for the listener, below the settings' limit of 32767.
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  for (int p = 20000 + static_cast<int>(GetCurrentProcessId() % 10000); p < 32767 && port == 0; ++p) {
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    in.sin_port = htons(static_cast<u_short>(p));
    if (bind(probe, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) port = p;
    closesocket(probe);
  }
  ASSERT_NE(port, 0);

  sxtest::TempFolder folder("ftp_rows");
  sx::Settings settings(folder.file("sonarix.INI"));
  settings.writeText("Config", "ServerBindAddress", "127.0.0.1");
  settings.writeInts("Config", "FtpCtrlPortNo", port);
  settings.writeInts("Config", "FtpStartDataPortNo", port + 1);
  sx::startFtpServer(settings);

  // A refused connect leaves its socket unusable: a new one for every try.
  SOCKET client = INVALID_SOCKET;
  bool connected = false;
  for (int i = 0; i < 100 && !connected; ++i) {
    client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    connected = connect(client, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0;
    if (!connected) {
      closesocket(client);
      Sleep(50);
    }
  }
  ASSERT_TRUE(connected);
  const char lines[] = "USER kim\r\nPASS pw\r\n";
  send(client, lines, sizeof lines - 1, 0);
  std::string replies;
  char piece[512];
  while (replies.find("230 ") == std::string::npos) {
    const int got = recv(client, piece, sizeof piece, 0);
    if (got <= 0) break;
    replies.append(piece, static_cast<size_t>(got));
  }
  ASSERT_NE(replies.find("230 User logged in, proceed.\r\n"), std::string::npos) << replies;

  sx::listFtpConnections(list_);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(row(0), (std::vector<std::string>{"kim", "\\", "", "", "", "PASS", "FTP"}));
  EXPECT_NE(data(0), 0);

  closesocket(client);
  for (int i = 0; i < 100 && rows() > 0; ++i) {
    Sleep(50);
    sx::listFtpConnections(list_);
  }
  EXPECT_EQ(rows(), 0);

  sx::stopFtpServer();
  for (int i = 0; i < 100 && !sx::ftpServerStopped(); ++i) Sleep(50);
  EXPECT_TRUE(sx::ftpServerStopped());
  WSACleanup();
}

}  // namespace
