// The search method and target dialogs on real windows, driven from a second thread while the
// test thread sits in the modal loop. Needs a display (xvfb-run -a).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "catalog/catalog_settings.h"
#include "catalog/res/search_ids.h"
#include "catalog/search.h"
#include "catalog/search_dialogs.h"
#include "catalog/search_dialogs_win.h"
#include "core/settings.h"
#include "tests/support/main_window_fixture_win.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_check_win.h"
#include "ui/general_settings.h"
#include "ui/res/main_ids.h"
#include "wingui/toolkit_settings.h"

namespace {

using sxtest::windowText;

HWND waitOwned(HWND owner) {
  for (int i = 0; i < 100; ++i) {
    for (HWND w : sxtest::ownedWindows(owner)) return w;
    Sleep(50);
  }
  return nullptr;
}

bool waitGone(HWND window) {
  for (int i = 0; i < 100 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(50);
  return !IsWindow(window) || !IsWindowVisible(window);
}

bool ticked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// A real click, so the automatic buttons change state before the dialog hears of it.
void click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
void press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
std::string textOf(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

// The message box over dialog: its text, answered with OK.
std::string answerBox(HWND dialog) {
  HWND box = waitOwned(dialog);
  HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
  if (!text) return "(no message box)";
  const std::string seen = windowText(text);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  waitGone(box);
  return seen;
}

// Bits of the target boxes as ticked.
int tickedTargets(HWND dialog) {
  int bits = 0;
  for (int n = 0; n < 15; ++n)
    if (ticked(dialog, IDC_FIRST_TARGET + n)) bits |= 1 << n;
  return bits;
}

// Runs open on this thread while drive works the dialog from another; a dialog left open after a
// failed check ends the run rather than hang it.
template <typename Open, typename Drive>
int runDialog(HWND owner, Open open, Drive drive) {
  std::atomic<bool> returned{false};
  std::thread driver([&] {
    HWND dialog = waitOwned(owner);
    if (dialog) drive(dialog);
    for (int i = 0; i < 100 && !returned; ++i) Sleep(50);
    if (dialog && !returned) {
      std::fprintf(stderr, "search dialogs: a dialog stayed open\n");
      std::_Exit(3);
    }
  });
  const int result = open(owner);
  returned = true;
  driver.join();
  return result;
}

class SearchDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sxtest::haveDisplay()) return;
    settings_.eraseFile();
    sx::setToolkitSettings(&settings_);
    savedMethod_ = sx::catalogSettings().searchMethod;
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_WINDOW(owner_);
  }
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    sx::catalogSettings().searchMethod = savedMethod_;
    sx::setToolkitSettings(nullptr);
  }

  sxtest::TempFolder folder_{"srchdlg"};
  sx::Settings settings_{folder_.file("sonarix.INI")};
  HWND owner_ = nullptr;
  int savedMethod_ = 560;
};

#define REQUIRE_DISPLAY() \
  if (!sxtest::haveDisplay()) GTEST_SKIP() << "NOT TESTED: no X display for windows; run this binary under xvfb-run -a"

// The default method shows as contains, both options and AND with its notice; OR clears AND;
// "입력" stores what the controls show, and the next opening shows it again; "취소" stores nothing.
TEST_F(SearchDialogs, MethodRoundTrip) {
  REQUIRE_DISPLAY();
  ASSERT_NE(owner_, nullptr);
  sx::catalogSettings().searchMethod = 560;
  struct Seen {
    std::string name, notice, orNotice, caption, labels;
    bool contains = false, blanks = false, upper = false, andOn = false, orOn = true, andAfterOr = true;
  } seen;
  const int first = runDialog(owner_, sx::openSearchMethodDialog, [&](HWND dialog) {
    seen.caption = windowText(dialog);
    seen.name = textOf(dialog, IDC_WINDOW_NAME);
    for (int id = IDC_MODE_CONTAINS; id <= IDC_OR_WORDS; ++id) seen.labels += textOf(dialog, id) + "|";
    seen.contains = ticked(dialog, IDC_MODE_CONTAINS);
    seen.blanks = ticked(dialog, IDC_IGNORE_BLANKS);
    seen.upper = ticked(dialog, IDC_IGNORE_CASE);
    seen.andOn = ticked(dialog, IDC_AND_WORDS);
    seen.orOn = ticked(dialog, IDC_OR_WORDS);
    seen.notice = textOf(dialog, IDC_WORDS_NOTICE);
    click(dialog, IDC_OR_WORDS);
    seen.andAfterOr = ticked(dialog, IDC_AND_WORDS);
    seen.orNotice = textOf(dialog, IDC_WORDS_NOTICE);
    click(dialog, IDC_MODE_PREFIX);
    click(dialog, IDC_IGNORE_BLANKS);
    press(dialog, IDOK);
  });
  EXPECT_EQ(first, IDOK);
  EXPECT_EQ(seen.name, "SetSearchMethod");
  EXPECT_EQ(seen.labels, "포함|앞부분일치|전부일치|공백무시|대소문자무시|And 검색|Or 검색|");
  EXPECT_TRUE(seen.contains && seen.blanks && seen.upper && seen.andOn);
  EXPECT_FALSE(seen.orOn);
  EXPECT_EQ(seen.notice, sx::kAndWordsNotice);
  EXPECT_FALSE(seen.andAfterOr);
  EXPECT_EQ(seen.orNotice, sx::kOrWordsNotice);
  const int expected = sx::kMatchPrefix | sx::kIgnoreCase | sx::kOrWords;
  EXPECT_EQ(settings_.readInt("Config", "SetSearchMethod", -1), expected);
  EXPECT_EQ(sx::catalogSettings().searchMethod, expected);

  bool prefix = false, orOn = false, blanks = true;
  const int second = runDialog(owner_, sx::openSearchMethodDialog, [&](HWND dialog) {
    prefix = ticked(dialog, IDC_MODE_PREFIX);
    orOn = ticked(dialog, IDC_OR_WORDS);
    blanks = ticked(dialog, IDC_IGNORE_BLANKS);
    click(dialog, IDC_MODE_WHOLE);
    press(dialog, IDCANCEL);
  });
  EXPECT_EQ(second, IDCANCEL);
  EXPECT_TRUE(prefix && orOn);
  EXPECT_FALSE(blanks);
  EXPECT_EQ(settings_.readInt("Config", "SetSearchMethod", -1), expected);
}

// Targets: the default boxes; "모두" clears them when any is ticked and ticks all otherwise;
// "입력" with none ticked says so and keeps the dialog; the stored bits show on the next opening.
TEST_F(SearchDialogs, TargetRoundTrip) {
  REQUIRE_DISPLAY();
  ASSERT_NE(owner_, nullptr);
  struct Seen {
    std::string name, noneMessage, labels, allButton;
    int initial = -1, afterClear = -1, afterAll = -1;
    bool stayed = false;
  } seen;
  const int first = runDialog(owner_, sx::openSearchTargetDialog, [&](HWND dialog) {
    seen.name = textOf(dialog, IDC_WINDOW_NAME);
    for (int n = 0; n < 15; ++n) seen.labels += textOf(dialog, IDC_FIRST_TARGET + n) + "|";
    seen.allButton = textOf(dialog, IDC_ALL_TARGETS);
    seen.initial = tickedTargets(dialog);
    press(dialog, IDC_ALL_TARGETS);
    Sleep(100);
    seen.afterClear = tickedTargets(dialog);
    press(dialog, IDOK);
    seen.noneMessage = answerBox(dialog);
    seen.stayed = IsWindow(dialog) && IsWindowVisible(dialog);
    // Back in front first: the activation that follows the box must not race the next click.
    for (int i = 0; i < 100 && GetForegroundWindow() != dialog; ++i) Sleep(20);
    Sleep(100);
    press(dialog, IDC_ALL_TARGETS);
    Sleep(100);
    seen.afterAll = tickedTargets(dialog);
    click(dialog, IDC_FIRST_TARGET + 14);
    press(dialog, IDOK);
  });
  EXPECT_EQ(first, IDOK);
  EXPECT_EQ(seen.name, "SelectSrchItem");
  std::string labels;
  for (const char* name : sx::kTargetNames) labels += std::string(name) + "|";
  EXPECT_EQ(seen.labels, labels);
  EXPECT_EQ(seen.allButton, "모두[&A]");
  EXPECT_EQ(seen.initial, sx::kDefaultSearchTargets);
  EXPECT_EQ(seen.afterClear, 0);
  EXPECT_EQ(seen.noneMessage, sx::kMsgNoTarget);
  EXPECT_TRUE(seen.stayed);
  EXPECT_EQ(seen.afterAll, sx::kAllTargets);
  EXPECT_EQ(settings_.readInt("Config", "SelSrchTarget", -1), 0x3FFF);

  int shown = -1;
  const int second = runDialog(owner_, sx::openSearchTargetDialog, [&](HWND dialog) {
    shown = tickedTargets(dialog);
    press(dialog, IDC_ALL_TARGETS);
    press(dialog, IDCANCEL);
  });
  EXPECT_EQ(second, IDCANCEL);
  EXPECT_EQ(shown, 0x3FFF);
  EXPECT_EQ(settings_.readInt("Config", "SelSrchTarget", -1), 0x3FFF);
}

}  // namespace
