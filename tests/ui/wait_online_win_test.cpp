// The waiting dialog under the real window system: it closes itself once an address answers or,
// with none configured, once the system reports a connection; the button runs the program
// offline, and a probe address changed while it waits counts. Echoes go to 127.0.0.1 only;
// "none" cannot be sent anywhere.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/wintext_win.h"
#include "net/internet_probe.h"
#include "net/internet_probe_win.h"
#include "net/ping_win.h"
#include "tests/support/modal_guard_win.h"
#include "tests/support/temp_folder.h"
#include "ui/res/main_ids.h"
#include "ui/wait_online_win.h"
#include "wingui/toolkit_settings.h"

namespace {

// The dialog's controls as an in-memory template, for builds whose resources do not carry
// dialog IDD_WAIT_ONLINE yet; the real resource is used once it is there.
class WaitOnlineLayout {
 public:
  WaitOnlineLayout() {
    DLGTEMPLATE head{};
    head.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    head.cdit = 3;
    head.cx = 200;
    head.cy = 60;
    put(&head, sizeof head);
    word(0);  // menu
    word(0);  // class
    text(L"Sonarix");
    item(WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 180, 10, IDC_DIALOG_TEXT, 0x0082, sx::toWide("인터넷이 연결되기를 기다리고 있습니다"));
    item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 35, 100, 14, IDCANCEL, 0x0080,
         sx::toWide("오프라인 모드로 동작"));
    item(WS_CHILD | SS_LEFT, 0, 0, 1, 1, IDC_WINDOW_NAME, 0x0082, L"WaitForOnline");
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void put(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void word(WORD w) { put(&w, sizeof w); }
  void text(const std::wstring& t) { put(t.c_str(), (t.size() + 1) * sizeof(wchar_t)); }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const std::wstring& caption) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    DLGITEMTEMPLATE it{};
    it.style = style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.id = id;
    put(&it, sizeof it);
    word(0xFFFF);
    word(atom);
    text(caption);
    word(0);  // no creation data
  }
  std::vector<unsigned char> bytes_;
};

const DLGTEMPLATE* layoutForTest() {
  static WaitOnlineLayout layout;
  HMODULE self = GetModuleHandleW(nullptr);
  return FindResourceW(self, MAKEINTRESOURCEW(IDD_WAIT_ONLINE), MAKEINTRESOURCEW(5)) ? nullptr : layout.get();
}

// The dialog of this thread once it is on the screen, or null after the time limit.
HWND findDialog(DWORD thread, DWORD limitMs) {
  for (DWORD waited = 0; waited < limitMs; waited += 20) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
          wchar_t title[32] = L"";
          GetWindowTextW(w, title, 32);
          if (IsWindowVisible(w) && std::wstring(title) == L"Sonarix") {
            *reinterpret_cast<HWND*>(p) = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    Sleep(20);
  }
  return nullptr;
}

// Tick count when the window is hidden or gone (0 after the time limit). Measured here rather
// than after the dialog call returns: without a window manager Wine waits up to two seconds for
// the X server after hiding a window.
DWORD waitHidden(HWND window, DWORD limitMs) {
  for (DWORD waited = 0; waited < limitMs; waited += 10) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return GetTickCount();
    Sleep(10);
  }
  return 0;
}

class WaitOnlineDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<sx::Settings>(dir_.file("wait.INI"));
    sx::setToolkitSettings(settings_.get());
  }
  void TearDown() override { sx::setToolkitSettings(nullptr); }
  void probeAt(const std::vector<std::string>& addresses) {
    for (int i = 0; i < sx::kProbeAddressCount; ++i) {
      ASSERT_TRUE(settings_->writeText("Config", sx::probeAddressKey(i), addresses[i]));
    }
  }
  bool run() { return sx::runWaitOnlineDialog(GetModuleHandleW(nullptr), nullptr, *settings_, layoutForTest()); }
  sxtest::TempFolder dir_{"wait_online"};
  std::unique_ptr<sx::Settings> settings_;
};

TEST_F(WaitOnlineDialog, ClosesItselfWhenAnAddressAnswers) {
  probeAt({"none", "127.0.0.1", "none", "none"});
  sx::internetAvailable = false;
  DWORD self = GetCurrentThreadId();
  std::atomic<DWORD> shown{0}, hidden{0};
  sxtest::ModalGuard guard;
  std::thread watcher([&] {
    HWND dialog = findDialog(self, 5000);
    if (dialog) {
      shown = GetTickCount();
      hidden = waitHidden(dialog, 5000);
    }
    guard.closeLeftovers();
  });
  EXPECT_TRUE(run());
  watcher.join();
  EXPECT_TRUE(sx::internetAvailable.load());
  ASSERT_NE(shown.load(), 0u);
  ASSERT_NE(hidden.load(), 0u);
  EXPECT_GE(hidden - shown, 900u) << "the first retry waits one period";
  EXPECT_LT(hidden - shown, 2000u);
}

// The dialog also opens at its remembered place (DlgPos by its window name).
TEST_F(WaitOnlineDialog, ButtonRunsOfflineAndNothingIsSent) {
  probeAt({"none", "999.1.1.1", "", "localhost"});
  ASSERT_TRUE(settings_->writeText("DlgPos", "WaitForOnline", "123 77 300 120"));
  sx::internetAvailable = true;
  uint64_t sentBefore = sx::echoRequestsSent();
  DWORD self = GetCurrentThreadId();
  std::atomic<bool> stayedOpen{false}, pressed{false};
  std::atomic<LONG> left{0}, top{0};
  sxtest::ModalGuard guard;
  std::thread user([&] {
    HWND dialog = findDialog(self, 5000);
    if (!dialog) return;
    RECT place{};
    GetWindowRect(dialog, &place);
    left = place.left;
    top = place.top;
    Sleep(2500);  // two failed retries
    stayedOpen = IsWindowVisible(dialog) != FALSE;
    HWND button = GetDlgItem(dialog, IDCANCEL);
    if (!button) return;
    wchar_t caption[64] = L"";
    GetWindowTextW(button, caption, 64);
    if (sx::fromWide(caption) != "오프라인 모드로 동작") return;
    pressed = PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != FALSE;
  });
  // The dialog ends only by an answer or a button: whatever the user thread left open is ended.
  std::thread cleanup([&] {
    user.join();
    guard.closeLeftovers();
  });
  bool online = run();
  cleanup.join();
  EXPECT_EQ(left.load(), 123);
  EXPECT_EQ(top.load(), 77);
  EXPECT_TRUE(stayedOpen.load());
  EXPECT_TRUE(pressed.load());
  EXPECT_FALSE(online);
  EXPECT_FALSE(sx::internetAvailable.load());
  EXPECT_EQ(sx::echoRequestsSent(), sentBefore);
}

TEST_F(WaitOnlineDialog, AddressConfiguredWhileWaitingIsUsed) {
  probeAt({"none", "none", "none", "none"});
  DWORD self = GetCurrentThreadId();
  std::atomic<DWORD> changed{0}, hidden{0};
  sxtest::ModalGuard guard;
  std::thread user([&] {
    HWND dialog = findDialog(self, 5000);
    if (!dialog) return;
    Sleep(1500);
    if (!IsWindowVisible(dialog) || !settings_->writeText("Config", "ProbeAddress4", "127.0.0.1")) return;
    changed = GetTickCount();
    hidden = waitHidden(dialog, 5000);
  });
  std::thread cleanup([&] {
    user.join();
    guard.closeLeftovers();
  });
  bool online = run();
  cleanup.join();
  EXPECT_TRUE(online);
  ASSERT_NE(changed.load(), 0u);
  ASSERT_NE(hidden.load(), 0u);
  EXPECT_LT(hidden - changed, 1800u) << "within about a second";
}

TEST_F(WaitOnlineDialog, StartupStepSkipsTheDialogWhenOnline) {
  probeAt({"127.0.0.1", "none", "none", "none"});
  sx::internetAvailable = false;
  DWORD start = GetTickCount();
  EXPECT_TRUE(sx::waitForOnline(GetModuleHandleW(nullptr), *settings_));
  EXPECT_TRUE(sx::internetAvailable.load());
  EXPECT_LT(GetTickCount() - start, 900u) << "answered at once, no dialog";
}

// A connection state the test switches, counting how often it is asked, and an echo that must
// never be used.
struct FakeSystem {
  std::atomic<bool> connected{false};
  std::atomic<int> asked{0}, pings{0};
  sx::ProbeCalls calls() {
    return {[this](std::string_view) {
              ++pings;
              return 0;
            },
            [this] {
              ++asked;
              return connected.load();
            }};
  }
};

TEST_F(WaitOnlineDialog, WithoutAddressesItWaitsForTheSystemAndSendsNothing) {
  FakeSystem system;
  const sx::ProbeCalls calls = system.calls();
  const uint64_t sentBefore = sx::echoRequestsSent();
  EXPECT_FALSE(sx::probeInternet(*settings_, calls));
  DWORD self = GetCurrentThreadId();
  std::atomic<DWORD> changed{0}, hidden{0};
  std::atomic<int> askedWhileOpen{0};
  sxtest::ModalGuard guard;
  std::thread user([&] {
    HWND dialog = findDialog(self, 5000);
    if (!dialog) return;
    Sleep(2500);  // retries that find no connection keep it open
    if (!IsWindowVisible(dialog)) return;
    askedWhileOpen = system.asked.load();
    system.connected = true;
    changed = GetTickCount();
    hidden = waitHidden(dialog, 5000);
  });
  std::thread cleanup([&] {
    user.join();
    guard.closeLeftovers();
  });
  bool online = sx::runWaitOnlineDialog(GetModuleHandleW(nullptr), nullptr, *settings_, layoutForTest(), &calls);
  cleanup.join();
  EXPECT_TRUE(online);
  EXPECT_TRUE(sx::internetAvailable.load());
  ASSERT_NE(changed.load(), 0u);
  ASSERT_NE(hidden.load(), 0u);
  EXPECT_LT(hidden - changed, 1800u) << "within about a second";
  EXPECT_GE(askedWhileOpen.load(), 2) << "asked again every second";
  EXPECT_EQ(system.pings.load(), 0);
  EXPECT_EQ(sx::echoRequestsSent(), sentBefore);
}

TEST_F(WaitOnlineDialog, StartupStepWithoutAddressesTrustsAConnectedSystem) {
  FakeSystem system;
  system.connected = true;
  const sx::ProbeCalls calls = system.calls();
  sx::internetAvailable = false;
  DWORD start = GetTickCount();
  EXPECT_TRUE(sx::waitForOnline(GetModuleHandleW(nullptr), *settings_, &calls));
  EXPECT_TRUE(sx::internetAvailable.load());
  EXPECT_LT(GetTickCount() - start, 900u) << "answered at once, no dialog";
  EXPECT_EQ(system.asked.load(), 1);
  EXPECT_EQ(system.pings.load(), 0);
}

}  // namespace
