#include "net/download_manager.h"

#include <gtest/gtest.h>

#include "core/fsys.h"
#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using ItemPtr = std::shared_ptr<sx::DownloadItem>;

// Records the starts instead of making threads.
struct Started {
  std::vector<ItemPtr> items;
  sx::DownloadManager::Starter starter() {
    return [this](sx::DownloadQueue&, ItemPtr item, sx::TransferControl control) {
      // The transfer watches the stop flag through this pointer, so a start without it could not
      // be told to stop.
      EXPECT_NE(control.stopAll, nullptr);
      items.push_back(std::move(item));
    };
  }
};

TEST(DownloadManager, TimerPassStartsOnePerHostUnlessTheExitForbids) {
  Started started;
  sx::DownloadManager manager(started.starter());
  for (const char* url : {"http://a/1.mp3", "http://a/2.mp3", "http://b/1.mp3"})
    manager.queue().add(url[7] == 'a' ? "a" : "b", url, "t", true, false);
  sx::RunState run;
  run.exitCommitted = true;
  manager.timerPass(run, false);
  EXPECT_TRUE(started.items.empty());
  run.exitCommitted = false;
  manager.timerPass(run, false);
  ASSERT_EQ(started.items.size(), 2u);
  EXPECT_EQ(started.items[0]->url, "http://a/1.mp3");
  EXPECT_EQ(started.items[1]->url, "http://b/1.mp3");
}

TEST(DownloadManager, StopAllEmptiesTheListAndDeletesPartialFilesWhenAsked) {
  sxtest::TempFolder folder("manager");
  const std::string sub = folder.file("pop");
  for (bool deletePartial : {false, true}) {
    sx::createFolder(sub);
    sxtest::writeAll(sub + "\\a.mp3.mini", "abc");
    Started started;
    sx::DownloadManager manager(started.starter());
    manager.deletePartialFiles = deletePartial;
    manager.queue().add("h", "http://h/pop/a.mp3", sub + "\\a.mp3", true, false)->status = 108;
    ItemPtr busy = manager.queue().add("h", "http://h/pop/b.mp3", sub + "\\b.mp3", true, false);
    busy->running = true;
    sx::RunState run;
    run.forceCancelDownloads = true;  // the exit's "바로종료" stops the downloads like "모두지움"
    manager.timerPass(run, false);
    EXPECT_TRUE(manager.stopAll);
    ASSERT_EQ(manager.queue().items().size(), 1u);  // the running one stays until its thread ends
    EXPECT_EQ(sx::pathKindOf(sub + "\\a.mp3.mini"), deletePartial ? sx::PathKind::Absent : sx::PathKind::File);
    EXPECT_EQ(sx::pathKindOf(sub), deletePartial ? sx::PathKind::Absent : sx::PathKind::Folder);  // emptied: gone
    busy->running = false;
    run.forceCancelDownloads = false;
    manager.timerPass(run, false);
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_FALSE(manager.stopAll);
    EXPECT_TRUE(started.items.empty());
    sx::removeFile(sub + "\\a.mp3.mini");
    sx::removeFolder(sub);
  }
}

TEST(DownloadManager, SavedListResumesAsWaitingItems) {
  sxtest::TempFolder folder("resume");
  sx::Settings settings(folder.file("Sonarix.INI"));
  Started started;
  {
    sx::DownloadManager before(started.starter());
    before.queue().add("h", "http://h/a/1.mp3", "D:\\a\\1.mp3", true, false)->status = 108;
    before.queue().add("h", "http://h/a/2.mp3", "D:\\a\\2.mp3", true, false)->status = sx::kDownloadComplete;
    before.queue().add("g", "http://g/a/3.mp3", "D:\\a\\3.mp3", true, false);
    ASSERT_TRUE(before.save(settings));
  }
  sx::DownloadManager after(started.starter());
  EXPECT_EQ(after.resume(settings, true), 2);
  EXPECT_EQ(after.resume(settings, true), 0);  // already there
  sx::RunState run;
  after.timerPass(run, false);
  ASSERT_EQ(started.items.size(), 2u);
  EXPECT_EQ(started.items[0]->url, "http://h/a/1.mp3");
  EXPECT_EQ(started.items[0]->status, sx::kDownloadWaiting);
  EXPECT_EQ(started.items[1]->target, "D:\\a\\3.mp3");
}

}  // namespace
