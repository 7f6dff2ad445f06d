/*
 * Checks the decisions behind the main window's commands, keys, tray icon and timers without
 * creating a window. Plain values go into the sx functions, and the returned kind, action or text
 * is compared with the expected one, mostly from tables of cases. StatusLineHold is the exception:
 * it carries state from call to call, so the steps of its test depend on their order and on the
 * times passed in.
 */
#include "ui/commands.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command_ids.h"
#include "ui/main_timers.h"
#include "ui/res/main_ids.h"

namespace {

using sx::CommandKind;

TEST(Commands, TableKinds) {
  struct Case {
    int id;
    CommandKind kind;
  };
  const Case cases[] = {
      {CMD_FIND, CommandKind::Find},
      {CMD_ESCAPE, CommandKind::Escape},
      {CMD_OPEN_ERROR_LOG, CommandKind::OpenErrorLog},
      {CMD_NEW_REQUEST, CommandKind::NotYetText},
      {CMD_CLOSE_BUTTON, CommandKind::CloseButton},
      {CMD_CLOSE_TAB, CommandKind::CloseTab},
      {CMD_SELECT_ALL, CommandKind::SelectAll},
      {CMD_START_HELP, CommandKind::StartHelp},
      {CMD_HELP, CommandKind::Help},
      {CMD_EXIT, CommandKind::Exit},
      {CMD_SEARCH_TEXT_EDIT, CommandKind::TypingPause},
      {CMD_ITEM_SEARCH, CommandKind::SearchKind},
      {CMD_GENERAL_SEARCH, CommandKind::SearchKind},
      {CMD_OPTIONS, CommandKind::NotYet},
      {CMD_PLAY, CommandKind::ResultAction},
      {CMD_RESUME_DOWNLOADS, CommandKind::ResumeDownloads},
      {CMD_DOWNLOAD_STATUS, CommandKind::DownloadStatus},
      {CMD_POWER_OFF, CommandKind::PowerOffNotice},
      {IDC_TITLE, CommandKind::Unknown},  // controls that give no command
      {IDC_STATUS_LINE, CommandKind::Unknown},
      {CMD_LOCATION_MANAGER, CommandKind::LocationManager},
      {CMD_LOCATION_GROUP, CommandKind::LocationGroup},
      {0, CommandKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::commandFor(c.id).kind, c.kind) << c.id;
  // Combo notifications: only the one the command names.
  EXPECT_EQ(sx::commandFor(CMD_SEARCH_TEXT_EDIT).notifyCode, 5);
  EXPECT_EQ(sx::commandFor(CMD_LOCATION_GROUP).notifyCode, 1);
  // A command tied to no notification has -1, which cannot equal a code from WM_COMMAND, where it
  // is an unsigned 16-bit value.
  EXPECT_EQ(sx::commandFor(CMD_OPTIONS).notifyCode, -1);
}

TEST(Commands, EveryLaterFunctionHasANameAndTheSharedText) {
  // Scanning a range of ids instead of a list means a command later marked NotYet or NotYetText
  // below 200 is checked without editing this test.
  for (int id = 0; id < 200; ++id) {
    const sx::CommandEntry e = sx::commandFor(id);
    if (e.kind != CommandKind::NotYet && e.kind != CommandKind::NotYetText) continue;
    // This must be an ASSERT: the lines below search for the name, and a null pointer there would
    // crash the run.
    ASSERT_NE(e.name, nullptr) << id;
    const std::string text = sx::notAvailableText(e.name);
    // With start position 0, rfind can match only at the beginning, so the result 0 means the text
    // starts with the name.
    EXPECT_EQ(text.rfind(e.name, 0), 0u) << id;
    EXPECT_NE(text.find("이 기능은 아직 준비되지 않았습니다"), std::string::npos) << id;
  }
  EXPECT_EQ(sx::notAvailableText(nullptr), "이 기능은 아직 준비되지 않았습니다");
  EXPECT_EQ(sx::notAvailableText("옵션설정"), "옵션설정\n\n이 기능은 아직 준비되지 않았습니다");
}

TEST(Commands, EnterEscCloseAndSystemMenu) {
  using sx::FindAction;
  EXPECT_EQ(sx::findAction(true, 3, false), FindAction::Play);
  EXPECT_EQ(sx::findAction(true, 3, true), FindAction::Play);  // Enter in the list plays
  // The same call with 3 instead of 0 plays; with nothing to play, Enter falls back to starting a
  // search.
  EXPECT_EQ(sx::findAction(true, 0, false), FindAction::StartSearch);
  EXPECT_EQ(sx::findAction(false, 3, true), FindAction::StopSearch);
  EXPECT_EQ(sx::findAction(false, 3, false), FindAction::StartSearch);

  using sx::EscapeAction;
  // Stopping a search takes precedence over hiding. Once the first flag is false, the second
  // chooses between Hide and Minimise.
  EXPECT_EQ(sx::escapeAction(true, true), EscapeAction::StopSearch);
  EXPECT_EQ(sx::escapeAction(false, true), EscapeAction::Hide);
  EXPECT_EQ(sx::escapeAction(false, false), EscapeAction::Minimise);

  EXPECT_EQ(sx::closeAction(true), sx::CloseAction::Hide);
  EXPECT_EQ(sx::closeAction(false), sx::CloseAction::Exit);

  using sx::SystemCommandAction;
  EXPECT_EQ(sx::systemCommandAction(CMD_OPTIONS, false), SystemCommandAction::Command);
  EXPECT_EQ(sx::systemCommandAction(0xF020, true), SystemCommandAction::Hide);
  // Clearing the low four bits turns 0xF022 into 0xF020, so it must give the same action as the
  // line above.
  EXPECT_EQ(sx::systemCommandAction(0xF022, true), SystemCommandAction::Hide);  // low bits are the system's
  EXPECT_EQ(sx::systemCommandAction(0xF020, false), SystemCommandAction::Default);
  EXPECT_EQ(sx::systemCommandAction(0xF060, true), SystemCommandAction::Default);  // SC_CLOSE
}

TEST(Commands, TrayToggle) {
  using sx::TrayAction;
  struct Case {
    unsigned message;
    bool visible;
    TrayAction action;
  };
  // A left press toggles on visibility, while messages without a case of their own, such as
  // 0x0200, give None.
  const Case cases[] = {
      {sx::kMouseLeftDown, true, TrayAction::Hide},  {sx::kMouseLeftDown, false, TrayAction::Show},
      {sx::kMouseLeftDouble, false, TrayAction::Show}, {sx::kMouseRightDown, true, TrayAction::Menu},
      {0x0200, true, TrayAction::None},                {0x0202, false, TrayAction::None},
  };
  for (const auto& c : cases) EXPECT_EQ(sx::trayAction(c.message, c.visible), c.action) << c.message;
}

TEST(MainTimers, PlayerWindowStatus) {
  struct Case {
    const char* what;
    bool found, search, build;
    bool remember;
    const char* status;
  };
  // A found player is reported even during a search. A missing one gives a null status while a
  // search or list build runs, so the caller has no text to put over theirs.
  const Case cases[] = {
      {"found", true, false, false, true, "WinAmp를 찾았습니다"},
      {"found during a search", true, true, false, true, "WinAmp를 찾았습니다"},
      {"missing, idle", false, false, false, false, "WinAmp를 실행하세요"},
      {"missing during a search", false, true, false, false, nullptr},
      {"missing during a list build", false, false, true, false, nullptr},
  };
  for (const auto& c : cases) {
    const sx::FindPlayerTick t = sx::findPlayerTick(c.found, c.search, c.build);
    EXPECT_EQ(t.remember, c.remember) << c.what;
    // The status is a C string, so EXPECT_STREQ is needed to compare characters; EXPECT_EQ would
    // compare addresses.
    if (c.status)
      EXPECT_STREQ(t.status, c.status) << c.what;
    else
      EXPECT_EQ(t.status, nullptr) << c.what;
  }

  // Vanished needs a first flag of true and a second of false; with both false there was no player
  // to lose.
  EXPECT_FALSE(sx::watchPlayerTick(false, false, false, false).vanished);
  EXPECT_TRUE(sx::watchPlayerTick(true, false, true, false).vanished);
  EXPECT_TRUE(sx::watchPlayerTick(true, true, false, false).showTitle);
  EXPECT_FALSE(sx::watchPlayerTick(true, true, false, true).showTitle);

  // A Hangul syllable takes two bytes in CP949, so this title is 130 bytes long. The first
  // syllable would occupy bytes 127 and 128, and is dropped whole instead of leaving half a
  // character.
  const std::string longTitle = std::string(126, 'a') + "가나";
  EXPECT_EQ(sx::playerTitleText(longTitle), std::string(126, 'a'));  // 127 bytes would split 가
  EXPECT_EQ(sx::playerTitleText("1. 노래 - Winamp"), "1. 노래 - Winamp");
}

// Another message in the status line stays for the hold time before the title comes back; the
// timers' own texts are not held.
TEST(MainTimers, StatusLineHoldsAnotherMessageForAFewSeconds) {
  sx::StatusLineHold hold;
  // wrote() records the timers' own text. When the line still shows that text, titleMayShow()
  // agrees at once, whatever the time.
  hold.wrote("WinAmp를 찾았습니다");
  EXPECT_TRUE(hold.titleMayShow("WinAmp를 찾았습니다", 1000));
  hold.wrote("1. 노래 - Winamp");
  EXPECT_TRUE(hold.titleMayShow("1. 노래 - Winamp", 2000));
  const char* end = "목록 작성을 마쳤습니다 (파일 2개)";
  // The first call that sees a foreign text starts its hold, here at 3000, so the hold ends at
  // exactly 3000 plus kStatusHoldMilliseconds.
  EXPECT_FALSE(hold.titleMayShow(end, 3000));
  EXPECT_FALSE(hold.titleMayShow(end, 3000 + sx::kStatusHoldMilliseconds - 1));
  EXPECT_TRUE(hold.titleMayShow(end, 3000 + sx::kStatusHoldMilliseconds));
  hold.wrote("1. 노래 - Winamp");
  EXPECT_TRUE(hold.titleMayShow("1. 노래 - Winamp", 9000));
  EXPECT_FALSE(hold.titleMayShow("검색을 마쳤습니다", 9000)) << "a later message is held afresh";
  EXPECT_TRUE(hold.titleMayShow("검색을 마쳤습니다", 0x10 + 9000 + sx::kStatusHoldMilliseconds));
}

}  // namespace
