#include "net/down_status.h"

#include <gtest/gtest.h>

#include "core/fsys.h"
#include "net/download_manager.h"
#include "tests/support/temp_folder.h"

namespace {

using ItemPtr = std::shared_ptr<sx::DownloadItem>;

struct Started {
  std::vector<ItemPtr> items;
  sx::DownloadManager::Starter starter() {
    // The lambda holds this, so a Started must stay in place and outlive the manager it is given
    // to.
    return [this](sx::DownloadQueue&, ItemPtr item, sx::TransferControl) { items.push_back(std::move(item)); };
  }
};

TEST(DownStatus, RowTexts) {
  struct Case {
    // level is how many folders are shown before the file name; fewer are shown if the url has
    // fewer. Speed is in hundredths of k and is cut, not rounded (12345 gives 123.4k), progress in
    // hundredths of a percent, and timeLeft in seconds without hours, so 3600 gives 60:00.
    const char* url;
    int level, status, speed, progress, timeLeft;
    int64_t total;
    std::array<const char*, 6> cells;
  };
  const Case cases[] = {
      {"http://h:8080/가요/발라드/a.mp3", 1, 3, 12345, 4567, 125, 1000,
       {"h", "발라드/a.mp3", "123.4k", "45.67%", "2:05", "파일을 받고 있습니다"}},
      {"http://h/가요/발라드/a.mp3", 2, 0, 0, 0, 0, 0, {"h", "가요/발라드/a.mp3", "0.0k", "0.00%", "", "다운로드 대기중"}},
      {"http://h/a.mp3", 1, 4, 99, 10000, 3600, 5, {"h", "a.mp3", "0.9k", "100.00%", "60:00", "다운로드 완료"}},
      {"http://h/x/a.mp3?n=1", 0, 206, 0, 5, 59, 5, {"h", "a.mp3?n=1", "0.0k", "0.05%", "0:59", "오류: 206"}},
      // Without a length the progress holds the bytes: the ratio stays empty, the status tells them.
      {"http://h/x/a.mp3", 1, 3, 2000, 1234567, 0, 0,
       {"h", "x/a.mp3", "20.0k", "", "", "파일을 받고 있습니다 (1,234,567바이트)"}},
      {"x/a.mp3", 5, 108, 0, 0, 0, 0, {"h", "x/a.mp3", "0.0k", "0.00%", "", "오류: 연결이 끊어졌습니다"}},
  };
  for (const Case& c : cases) {
    sx::DownloadItem item;
    item.id = 7;
    item.host = "h";
    item.url = c.url;
    item.status = c.status;
    item.speed = c.speed;
    item.progress = c.progress;
    item.timeLeft = c.timeLeft;
    item.total = c.total;
    const sx::DownStatusRow row = sx::downStatusRow(item, c.level);
    EXPECT_EQ(row.id, 7);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(row.cells[i], c.cells[i]) << c.url << " column " << i;
  }
}

TEST(DownStatus, NumericColumnsCompareAsNumbersOthersByTheGivenComparison) {
  // Counting the calls proves that the numeric columns never fall back on text, where "12.5k"
  // would come before "9.0k" and "99.99%" after "100.00%". An empty cell sorts below a filled one.
  int textCalls = 0;
  const sx::CellCompare text = [&](std::string_view a, std::string_view b) {
    ++textCalls;
    return a.compare(b);
  };
  struct Case {
    int column;
    const char *a, *b;
    int sign;
  };
  const Case cases[] = {
      {sx::kColumnSpeed, "12.5k", "9.0k", 1},        {sx::kColumnSpeed, "0.9k", "0.9k", 0},
      {sx::kColumnRatio, "99.99%", "100.00%", -1},   {sx::kColumnRatio, "", "0.01%", -1},
      {sx::kColumnTimeLeft, "10:00", "2:05", 1},     {sx::kColumnTimeLeft, "", "0:01", -1},
  };
  for (const Case& c : cases) {
    const int got = sx::compareDownStatusCells(c.column, c.a, c.b, text);
    // Just the sign of the comparison is promised, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " " << c.b;
  }
  EXPECT_EQ(textCalls, 0);
  EXPECT_LT(sx::compareDownStatusCells(sx::kColumnFile, "10.mp3", "9.mp3", text), 0);  // text: "1" < "9"
  EXPECT_GT(sx::compareDownStatusCells(sx::kColumnHost, "b", "a", text), 0);
  EXPECT_EQ(textCalls, 2);
}

TEST(DownStatus, RefreshDropsRowsOfRemovedItemsAndAddsNewOnes) {
  struct Case {
    // rows and items hold ids, drop holds row positions and add holds ids. Positions run from the
    // highest down, so removing one does not shift those still to go: rows 4, 1, 6, 2 with items 1
    // and 2 drop position 2, then 0.
    std::vector<int> rows, items, drop, add;
  };
  const Case cases[] = {
      {{1, 2, 3}, {2, 3, 4, 5}, {0}, {4, 5}},
      {{1, 2, 3}, {}, {2, 1, 0}, {}},
      {{}, {8, 9}, {}, {8, 9}},
      {{3, 1, 2}, {1, 2, 3}, {}, {}},  // a sorted list keeps its rows
      {{4, 1, 6, 2}, {1, 2}, {2, 0}, {}},
  };
  for (const Case& c : cases) {
    const sx::DownStatusRefresh plan = sx::planRefresh(c.rows, c.items);
    EXPECT_EQ(plan.dropRows, c.drop);
    EXPECT_EQ(plan.addIds, c.add);
  }
}

TEST(DownStatus, CancelPauseRetryAndStopAllOnTheSelection) {
  sxtest::TempFolder folder("downstatus");
  Started started;
  sx::DownloadManager manager(started.starter());
  auto add = [&](const char* name, int status) {
    ItemPtr item = manager.queue().add("h", std::string("http://h/") + name, folder.file(name), true, false);
    item->status = status;
    return item;
  };
  ItemPtr failed = add("a.mp3", 108), paused = add("b.mp3", 7), busy = add("c.mp3", 3), waiting = add("d.mp3", 0),
          gone = add("e.mp3", 404);
  busy->running = true;
  sxtest::writeAll(folder.file("a.mp3.mini"), "part");

  // Retry: paused and failed items start again (404 too, by the user's choice); waiting and
  // running ones do not; an id no longer in the list is passed over.
  EXPECT_EQ(sx::retryDownloads(manager, {failed->id, paused->id, busy->id, waiting->id, gone->id, 999}), 3);
  ASSERT_EQ(started.items.size(), 3u);
  EXPECT_EQ(started.items[0], failed);
  EXPECT_EQ(started.items[1], paused);
  EXPECT_EQ(started.items[2], gone);
  for (const ItemPtr& item : started.items) item->running = false;

  sx::pauseDownloads(manager, {busy->id}, false);
  EXPECT_TRUE(busy->pauseRequested);
  EXPECT_FALSE(waiting->pauseRequested);
  EXPECT_EQ(manager.queue().items().size(), 5u);

  // Cancel with "keep the files": the idle item goes at once, its working file stays; the running
  // one is flagged and goes once its thread has ended.
  sx::cancelDownloads(manager, {failed->id, busy->id}, false, false);
  EXPECT_FALSE(manager.deletePartialFiles);
  EXPECT_TRUE(busy->cancelRequested);
  EXPECT_EQ(manager.queue().items().size(), 4u);
  EXPECT_EQ(sx::pathKindOf(folder.file("a.mp3.mini")), sx::PathKind::File);
  // With "delete the files" the working file goes with its item.
  sxtest::writeAll(folder.file("d.mp3.mini"), "part");
  sx::cancelDownloads(manager, {waiting->id}, true, false);
  EXPECT_TRUE(manager.deletePartialFiles);
  EXPECT_EQ(sx::pathKindOf(folder.file("d.mp3.mini")), sx::PathKind::Absent);
  EXPECT_EQ(manager.queue().items().size(), 3u);

  sx::stopAllDownloads(manager, false);
  EXPECT_TRUE(manager.stopAll);
  EXPECT_FALSE(manager.deletePartialFiles);
  sx::removeFile(folder.file("a.mp3.mini"));
}

TEST(DownStatus, TheQuestionIsAskedOnlyForFilesStillToBeRenamed) {
  auto item = [](const char* target, int status, bool resumable) {
    auto made = std::make_shared<sx::DownloadItem>();
    made->target = target;
    made->status = status;
    made->resumable = resumable;
    return made;
  };
  // One item differs from receiving in each case: done and stuck have another status, plain is not
  // resumable, and own already has a target ending in .mini.
  const ItemPtr receiving = item("D:\\a.mp3", 3, true), done = item("D:\\b.mp3", 4, true),
                plain = item("D:\\c.mp3", 3, false), stuck = item("D:\\d.mp3", 5, true),
                own = item("D:\\e.mp3.mini", 3, true);
  // One item that still awaits its final name is enough, whatever else is selected.
  EXPECT_TRUE(sx::stillReceiving({done, receiving}));
  EXPECT_FALSE(sx::stillReceiving({done, plain, stuck, own}));  // nothing would get a new name
}

}  // namespace
