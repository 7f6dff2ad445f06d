// The "Downloading" dialog on real windows (under Wine with a display: xvfb-run -a), over items
// the test moves itself and over a real run against a silent peer on 127.0.0.1.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/run_state.h"
#include "core/settings.h"
#include "core/wintext_win.h"
#include "net/download_add.h"
#include "net/download_progress_win.h"
#include "net/download_transfer_win.h"
#include "net/res/net_ids.h"
#include "net/winsock_win.h"
#include "tests/support/loopback_peer_win.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/temp_folder.h"
#include "wingui/toolkit_settings.h"

namespace {

using ItemPtr = std::shared_ptr<sx::DownloadItem>;

// The dialog belongs to the test thread, so a call from the driver thread sends it a message and
// waits until its message loop answers. Text beyond 511 characters is cut.
std::string textOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return sx::fromWide(text);
}

class ProgressDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run under xvfb-run -a";
    store_ = std::make_unique<sx::Settings>(folder_.file("progress.ini"));
    sx::setToolkitSettings(store_.get());
    owner_ = CreateWindowExW(0, L"STATIC", L"받기 시험 창", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  }
  // Also runs after a skip in SetUp, when owner_ is still null. The toolkit settings were given a
  // bare pointer to store_, so it is cleared here, before the members are destroyed.
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    sx::setToolkitSettings(nullptr);
  }

  // Runs check on a second thread while the test thread sits in the dialog.
  sx::DownloadOutcome show(const ItemPtr& item, const char* title, bool mayClose, const std::function<void()>& check) {
    auto guard = std::make_unique<sxtest::ModalGuard>(std::vector<HWND>{owner_});
    // The dialog blocks the test thread, so everything done to it has to come from here.
    // closeLeftovers follows even when check returned early.
    std::thread driver([&] {
      check();
      guard->closeLeftovers();
    });
    const sx::DownloadOutcome outcome = sx::showDownloadProgress(owner_, manager_, item, title, mayClose);
    // After the join, the caller can read what check wrote into its variables without a lock.
    driver.join();
    return outcome;
  }
  // The driver may get here before the dialog exists, so this polls 200 times at 50 ms, about 10
  // s, before it gives null.
  HWND dialog() const {
    for (int i = 0; i < 200; ++i) {
      auto found = sxtest::ownedWindows(owner_);
      if (!found.empty()) return found[0];
      Sleep(50);
    }
    return nullptr;
  }
  // The line once it reads want (up to 3 s), else what it read last.
  static std::string lineOnce(HWND d, const std::string& want) {
    // Returning the last text read, rather than a yes or no, lets a failed comparison show what
    // the dialog really said.
    std::string line;
    for (int i = 0; i < 60 && (line = textOf(GetDlgItem(d, IDC_DOWNLOADING_TEXT))) != want; ++i) Sleep(50);
    return line;
  }

  sxtest::TempFolder folder_{"progress"};
  std::unique_ptr<sx::Settings> store_;
  HWND owner_ = nullptr;
  std::vector<ItemPtr> started_;
  sx::DownloadManager manager_{[this](sx::DownloadQueue&, ItemPtr item, sx::TransferControl) {
                                 started_.push_back(std::move(item));
                               }};
};

// With mayClose false the note is hidden and the Close button disabled. The variables start with
// values that fail the expectations, so a dialog that was never found cannot pass unnoticed.
TEST_F(ProgressDialog, ShowsTheRunAndEscapeStopsWhenTheWindowMayNotClose) {
  const std::string target = folder_.file("목록.lst");
  ItemPtr item = manager_.queue().add("h", "http://h/SHARE.LST", target, true, true);
  item->status = sx::kDownloadConnecting;
  std::string caption, connecting, receiving;
  bool noteShown = true, closeEnabled = true, openAfterClose = false;
  int bar = -1;
  const auto outcome = show(item, "", false, [&] {
    HWND d = dialog();
    if (!d) return;
    caption = textOf(d);
    noteShown = IsWindowVisible(GetDlgItem(d, IDC_DOWNLOADING_NOTE));
    closeEnabled = IsWindowEnabled(GetDlgItem(d, IDC_DOWNLOADING_CLOSE));
    connecting = lineOnce(d, "연결중");
    item->total = 5000000;
    item->progress = 4567;
    item->speed = 1234;
    item->timeLeft = 65;
    item->status = sx::kDownloadReceiving;
    receiving = lineOnce(d, "45.6%받음 1:05초남음 (속도:12.3kBps)");
    // Asks the control itself, which shows that the percentage reached the bar: 4567 hundredths
    // become position 45.
    bar = static_cast<int>(SendMessageW(GetDlgItem(d, IDC_DOWNLOADING_BAR), PBM_GETPOS, 0, 0));
    PostMessageW(d, WM_COMMAND, IDC_DOWNLOADING_CLOSE, 0);  // disabled: does nothing
    // Gives the posted command time to be handled. Without the pause the next check could find the
    // window open merely because nothing had happened yet.
    Sleep(300);
    openAfterClose = IsWindow(d) && IsWindowVisible(d);
    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);  // Escape
  });
  EXPECT_EQ(caption, "받는중... " + target);
  EXPECT_FALSE(noteShown);
  EXPECT_FALSE(closeEnabled);
  EXPECT_EQ(connecting, "연결중");
  EXPECT_EQ(receiving, "45.6%받음 1:05초남음 (속도:12.3kBps)");
  EXPECT_EQ(bar, 45);
  EXPECT_TRUE(openAfterClose);
  EXPECT_EQ(outcome, sx::DownloadOutcome::Stopped);
  // No thread works on this item, so the two flags are the evidence that the stop was passed on:
  // one asks the run to end, the other is set on the manager for the partial file.
  EXPECT_TRUE(item->cancelRequested);
  EXPECT_TRUE(manager_.deletePartialFiles);
}

// Shows one item in two dialogs in turn. Close ends the first and leaves the download alone, so
// the second can still watch the item until it completes.
TEST_F(ProgressDialog, ClosingLeavesTheDownloadAndACompleteItemEndsTheDialog) {
  ItemPtr item = manager_.queue().add("h", "http://h/a.zip", folder_.file("a.zip"), true, true);
  item->status = sx::kDownloadReceiving;
  std::string caption;
  bool noteShown = false;
  auto outcome = show(item, "목록을 받고 있습니다", true, [&] {
    HWND d = dialog();
    if (!d) return;
    caption = textOf(d);
    noteShown = IsWindowVisible(GetDlgItem(d, IDC_DOWNLOADING_NOTE));
    PostMessageW(d, WM_COMMAND, IDC_DOWNLOADING_CLOSE, 0);
  });
  EXPECT_EQ(caption, "목록을 받고 있습니다");
  EXPECT_TRUE(noteShown);
  EXPECT_EQ(outcome, sx::DownloadOutcome::GoesOn);
  EXPECT_FALSE(item->cancelRequested);

  bool closedItself = false;
  outcome = show(item, "", true, [&] {
    HWND d = dialog();
    if (!d) return;
    // Both changes are needed: a complete status with running still true keeps the dialog open.
    item->running = false;
    item->status = sx::kDownloadComplete;
    // Measured before show calls closeLeftovers, so a window that had to be closed from outside
    // does not count as having closed itself.
    for (int i = 0; i < 60 && IsWindow(d); ++i) Sleep(50);
    closedItself = !IsWindow(d);
  });
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(outcome, sx::DownloadOutcome::Complete);
}

// "다운중단" while the run still waits for the server's answer ends the run at once.
TEST_F(ProgressDialog, StopEndsARunThatIsStillConnecting) {
  ASSERT_TRUE(sx::startNetworking());
  {
    sxtest::LoopbackPeer peer({sxtest::LoopbackPeer::readHead(), sxtest::LoopbackPeer::hold(20000)});
    sx::DownloadManager manager(sx::startTransferThread);
    const std::string target = folder_.file("silent.lst");
    const std::string url = "http://127.0.0.1:" + std::to_string(peer.port()) + "/silent.lst";
    const auto added = sx::addDownload(manager, "127.0.0.1", url, target, true, {},
                                       [](const std::string&) { return sx::AddAnswer::Cancel; });
    ASSERT_EQ(added.kind, sx::AddOutcome::Kind::Added);
    std::string line;
    auto guard = std::make_unique<sxtest::ModalGuard>(std::vector<HWND>{owner_});
    std::thread driver([&] {
      HWND d = dialog();
      if (!d) return;
      line = lineOnce(d, "연결중");
      Sleep(300);
      PostMessageW(d, WM_COMMAND, IDC_DOWNLOADING_STOP, 0);
      guard->closeLeftovers();
    });
    const auto outcome = sx::showDownloadProgress(owner_, manager, added.item, "", true);
    driver.join();
    EXPECT_EQ(line, "연결중");
    EXPECT_EQ(outcome, sx::DownloadOutcome::Stopped);
    // Well before the head's wait of 10 s would have ended.
    for (int i = 0; i < 60 && added.item->running; ++i) Sleep(50);
    EXPECT_FALSE(added.item->running);
    EXPECT_EQ(added.item->status, sx::kDownloadCancelled);
    manager.timerPass(sx::RunState{}, false);
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_EQ(sx::pathKindOf(target + ".mini"), sx::PathKind::Absent);  // the partial file went too
    while (sx::runState().activeTransferThreads > 0) Sleep(20);
  }
  sx::stopNetworking();
}

}  // namespace
