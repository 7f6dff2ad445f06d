/*
 * Checks the logic behind the download dialog with plain values and no window. One table feeds
 * item states to lookAtDownload and compares the text line, the bar and whether the dialog closes.
 * The second test maps button presses to actions and then, together with the item's state, to the
 * outcome the caller gets. The tables fill a local DownloadItem directly, so no queue, thread or
 * lock takes part.
 */
#include "net/download_progress.h"

#include <gtest/gtest.h>

namespace {

using sx::DownloadOutcome;
using sx::ProgressAction;
using sx::ProgressButton;

// While the total is known, progress counts hundredths of a percent: 4567 shows as 45.6% with the
// bar at 45, both cut rather than rounded. With total 0 the same field is a byte count and the bar
// stays at 0. A timeLeft of 65 seconds reads 1:05.
TEST(DownloadProgress, WhatEachLookShows) {
  const struct {
    const char* what;
    int status;
    int64_t total;
    int progress, speed, timeLeft;
    bool running, inList;
    const char* line;
    int bar;
    bool closes;
  } cases[] = {
      {"connecting", 2, 0, 0, 0, 0, true, true, "연결중", 0, false},
      {"receiving", 3, 5000000, 4567, 1234, 65, true, true, "45.6%받음 1:05초남음 (속도:12.3kBps)", 45, false},
      {"receiving the end", 3, 5000000, 10000, 50, 0, true, true, "100.0%받음 0:00초남음 (속도:0.5kBps)", 100, false},
      {"no length", 3, 0, 1234567, 250, 0, true, true, "1,234,567바이트 받음 (속도:2.5kBps)", 0, false},
      {"failed", 404, 0, 0, 0, 0, false, true, "오류: 서버에서 파일이 없어졌습니다", 0, false},
      {"complete, thread ending", 4, 10, 10000, 0, 0, true, true, "다운로드 완료", 100, false},
      {"complete", 4, 10, 10000, 0, 0, false, true, "다운로드 완료", 100, true},
      {"not renamed", 5, 10, 10000, 0, 0, false, true,
       "다운로드 완료 (하지만 누가 잡고 있어서 원이름으로 변경못함)", 100, true},
      {"left the list", 6, 10, 3000, 0, 0, false, false, "다운로드 취소", 30, true},
  };
  // Closing needs a finished run as well as a final status: status 4 stays open while running is
  // true. A 404 stays open too, which leaves its error line readable.
  for (const auto& c : cases) {
    sx::DownloadItem item;
    item.status = c.status;
    item.total = c.total;
    item.progress = c.progress;
    item.speed = c.speed;
    item.timeLeft = c.timeLeft;
    item.running = c.running;
    const sx::ProgressLook look = sx::lookAtDownload(item, c.inList);
    EXPECT_EQ(look.line, c.line) << c.what;
    EXPECT_EQ(look.barPercent, c.bar) << c.what;
    EXPECT_EQ(look.closes, c.closes) << c.what;
  }
  EXPECT_EQ(sx::progressTitle("", "C:\\down\\a.lst"), "받는중... C:\\down\\a.lst");
  EXPECT_EQ(sx::progressTitle(sx::kDownloadingTitle, "C:\\down\\a.lst"), "목록을 받고 있습니다");
}

// The flag says whether the window may close. Escape means Close where that is allowed and Stop
// where it is not, while the Close button then does nothing.
TEST(DownloadProgress, ButtonsAndTheResult) {
  EXPECT_EQ(sx::actionOf(ProgressButton::Stop, true), ProgressAction::Stop);
  EXPECT_EQ(sx::actionOf(ProgressButton::Stop, false), ProgressAction::Stop);
  EXPECT_EQ(sx::actionOf(ProgressButton::Close, true), ProgressAction::Close);
  EXPECT_EQ(sx::actionOf(ProgressButton::Close, false), ProgressAction::Nothing);
  EXPECT_EQ(sx::actionOf(ProgressButton::Escape, true), ProgressAction::Close);
  EXPECT_EQ(sx::actionOf(ProgressButton::Escape, false), ProgressAction::Stop);

  // ended is the action that ended the dialog, Nothing if it closed by itself. Stop outranks even
  // status 4, but Close on a complete item still reports Complete.
  const struct {
    int status;
    bool running;
    ProgressAction ended;
    DownloadOutcome outcome;
  } cases[] = {
      {4, false, ProgressAction::Nothing, DownloadOutcome::Complete},
      {5, false, ProgressAction::Nothing, DownloadOutcome::Failed},  // the file is not under its name
      {6, false, ProgressAction::Nothing, DownloadOutcome::Failed},  // cancelled elsewhere
      {3, true, ProgressAction::Close, DownloadOutcome::GoesOn},
      {4, false, ProgressAction::Close, DownloadOutcome::Complete},
      {4, false, ProgressAction::Stop, DownloadOutcome::Stopped},
      {2, true, ProgressAction::Stop, DownloadOutcome::Stopped},
  };
  for (const auto& c : cases) {
    sx::DownloadItem item;
    item.status = c.status;
    item.running = c.running;
    EXPECT_EQ(sx::outcomeOf(item, c.ended), c.outcome) << c.status;
  }
}

}  // namespace
