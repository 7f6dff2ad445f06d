#include "net/download_add.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "core/fsys.h"
#include "net/download_settings.h"
#include "tests/support/temp_folder.h"

namespace {

using ItemPtr = std::shared_ptr<sx::DownloadItem>;
using Kind = sx::AddOutcome::Kind;

// A manager whose starts are recorded instead of making threads, with a question that records
// what it was asked and answers as told.
struct Fixture {
  sxtest::TempFolder folder{"add"};
  std::vector<ItemPtr> started;
  sx::DownloadManager manager{[this](sx::DownloadQueue&, ItemPtr item, sx::TransferControl) {
                                started.push_back(std::move(item));
                              }};
  std::vector<std::string> asked;
  sx::AddAnswer answer = sx::AddAnswer::Yes;
  sx::QueuedPlace place() const { return {folder.file("down"), 1, true}; }
  sx::AddOutcome add(const std::string& url, const std::string& target = "", bool skipCompleted = false) {
    return sx::addDownload(manager, "h", url, target, skipCompleted, place(), [this](const std::string& q) {
      asked.push_back(q);
      return answer;
    });
  }
};

TEST(AddDownload, TheSameUrlIsOneItemAndAFoundFailedItemRunsAgain) {
  Fixture f;
  const auto first = f.add("http://h/pop/a.mp3");
  ASSERT_EQ(first.kind, Kind::Added);
  EXPECT_EQ(first.item->target, f.folder.file("down") + "\\pop\\a.mp3");
  EXPECT_FALSE(first.item->ownTarget);
  EXPECT_TRUE(first.item->resumable);
  EXPECT_TRUE(f.started.empty());  // the scheduler starts queued items

  first.item->status = 108;
  // Scheme and host differ in case from the first url and still name the same item.
  const auto again = f.add("HTTP://H/pop/a.mp3");
  EXPECT_EQ(again.kind, Kind::Found);
  EXPECT_EQ(again.item, first.item);
  ASSERT_EQ(f.started.size(), 1u);  // restarted
  EXPECT_TRUE(first.item->running);

  // The recorder never ends a transfer, so the test does it; a running item would tell nothing
  // about how a complete one is treated.
  first.item->running = false;
  first.item->status = sx::kDownloadComplete;
  EXPECT_EQ(f.add("http://h/pop/a.mp3").kind, Kind::Found);
  EXPECT_EQ(f.started.size(), 1u);  // a complete item does not run again
  const auto fresh = f.add("http://h/pop/a.mp3", "", true);
  EXPECT_EQ(fresh.kind, Kind::Added);  // skip-completed: fetched again
  EXPECT_NE(fresh.item, first.item);
  // The complete item is passed over, not replaced, so two items now share one url.
  EXPECT_EQ(f.manager.queue().items().size(), 2u);
}

TEST(AddDownload, AGivenTargetStartsAtOnceOffTheHostQueue) {
  Fixture f;
  const std::string target = f.folder.file("SHARE.LST");
  const auto added = f.add("http://h/SHARE.LST", target);
  ASSERT_EQ(added.kind, Kind::Added);
  EXPECT_TRUE(added.item->ownTarget);
  EXPECT_TRUE(added.item->resumable);
  ASSERT_EQ(f.started.size(), 1u);
  EXPECT_EQ(f.started[0], added.item);
  // Idle and failed, the item would be ready for another try, yet its own target keeps it away
  // from the scheduler.
  added.item->running = false;
  added.item->status = 108;
  EXPECT_TRUE(f.manager.queue().schedule().empty());  // never picked by the scheduler
}

TEST(AddDownload, AFileOfTheNameAsksYesNoCancel) {
  const struct {
    sx::AddAnswer answer;
    Kind kind;
    // Since the starter writes nothing, a file that is gone after Yes was removed by the adding
    // itself. No keeps the file and lets a batch go on, while Cancel ends the batch.
    bool fileStays;
  } cases[] = {
      {sx::AddAnswer::Yes, Kind::Added, false},
      {sx::AddAnswer::No, Kind::Kept, true},
      {sx::AddAnswer::Cancel, Kind::Cancelled, true},
  };
  for (const auto& c : cases) {
    Fixture f;
    const std::string there = f.folder.file("down") + "\\a.mp3";
    // The path of the file is given, and the folders leading to it are made, not one called a.mp3.
    ASSERT_TRUE(sx::makeFolders(there));
    ASSERT_TRUE(sxtest::writeAll(there, "old"));
    f.answer = c.answer;
    const auto outcome = f.add("http://h/a.mp3");
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.goesOn(), c.kind != Kind::Cancelled);
    ASSERT_EQ(f.asked.size(), 1u);
    EXPECT_EQ(f.asked[0], "'" + there + "'\n같은 이름의 파일이 있습니다. 다시 받으시겠습니까?");
    EXPECT_EQ(sx::pathKindOf(there) == sx::PathKind::File, c.fileStays);
    EXPECT_EQ(f.manager.queue().items().size(), c.kind == Kind::Added ? 1u : 0u);
    sx::removeFile(there);
    sx::removeFolder(f.folder.file("down"));
  }
  Fixture none;  // no file, no question
  EXPECT_EQ(none.add("http://h/down/b.mp3").kind, Kind::Added);
  EXPECT_TRUE(none.asked.empty());
}

TEST(AddDownload, AUrlWithoutAUsableNameIsRefused) {
  Fixture f;
  // The first url has no name after its last slash, the second is a device name on Windows, and
  // %3F decodes to '?', which Windows file names cannot hold. A refusal does not stop the rest of
  // a batch.
  for (const char* url : {"http://h/music/", "http://h/music/con.mp3", "http://h/a%3Fb.mp3"}) {
    const auto outcome = f.add(url);
    EXPECT_EQ(outcome.kind, Kind::Refused) << url;
    EXPECT_TRUE(outcome.goesOn());
  }
  EXPECT_TRUE(f.manager.queue().empty());
}

// The pass after items finished: the folder of a queued download opens once (again after a new
// download into it), complete files asked for go to the player.
struct FinishFixture : Fixture {
  std::vector<std::string> opened;
  std::vector<std::pair<std::vector<std::string>, bool>> handed;
  bool playerTakes = true;
  FinishFixture() {
    manager.setFinishActions({[this](const std::string& where) { opened.push_back(where); },
                              [this](const std::vector<std::string>& files, bool play) {
                                handed.emplace_back(files, play);
                                return playerTakes;
                              }});
  }
  // The setting is global to the program, so it is put back here, which also works when a failed
  // ASSERT leaves a test early.
  ~FinishFixture() { sx::downloadSettings().openDownFolder = 0; }
  void pass() { manager.timerPass(sx::RunState{}, false); }
  static void complete(const ItemPtr& item, int status = sx::kDownloadComplete) {
    // Does what the end of a transfer would do: the item must be idle as well as finished before a
    // pass can act on it.
    item->running = false;
    item->status = status;
  }
};

TEST(DownloadFinish, OpenDownFolderOpensEachFolderOnceUntilANewDownloadGoesThere) {
  FinishFixture f;
  const auto a = f.add("http://h/pop/a.mp3").item;
  const auto b = f.add("http://h/pop/b.mp3").item;
  const auto own = f.add("http://h/x/c.mp3", f.folder.file("c.mp3")).item;
  // This one finishes while the setting is off, so its folder is not opened.
  f.complete(a);
  f.pass();
  EXPECT_TRUE(f.opened.empty());  // off
  sx::downloadSettings().openDownFolder = 1;
  f.complete(b);
  f.complete(own);
  f.pass();
  // The second pass has no newly finished item and must not open the folder again.
  f.pass();
  const std::string pop = f.folder.file("down") + "\\pop\\";
  EXPECT_EQ(f.opened, std::vector<std::string>{pop});  // once, never for an own target
  // Adding an item to the same folder arms it again, hence the second entry after this one
  // completes.
  const auto d = f.add("http://h/pop/d.mp3").item;
  f.complete(d);
  f.pass();
  EXPECT_EQ(f.opened, (std::vector<std::string>{pop, pop}));
}

TEST(DownloadFinish, PlayerHandOffNowOrOnceComplete) {
  FinishFixture f;
  const auto done = f.add("http://h/p/done.mp3").item;
  const auto notRenamed = f.add("http://h/p/held.mp3").item;
  const auto coming = f.add("http://h/p/coming.mp3").item;
  f.complete(done);
  f.pass();  // finished before anyone asked: nothing to hand
  // This item has all its bytes but still lies under its working name, so the player must get the
  // .mini path.
  f.complete(notRenamed, sx::kDownloadCompleteNotRenamed);
  coming->status = sx::kDownloadReceiving;
  coming->running = true;
  std::vector<ItemPtr> both{done, notRenamed, coming};
  EXPECT_FALSE(sx::receivesIntoWorkingFile(*done));
  EXPECT_TRUE(sx::receivesIntoWorkingFile(*coming));

  // The first flag asks for playing now, the second is passed on to the player. Each item is
  // handed over by the name its file has at this moment.
  EXPECT_TRUE(f.manager.handToPlayer(both, true, true));  // "[예] 지금 당장 재생"
  ASSERT_EQ(f.handed.size(), 1u);
  EXPECT_EQ(f.handed[0].first, (std::vector<std::string>{done->target, notRenamed->target + ".mini",
                                                          coming->target + ".mini"}));
  EXPECT_TRUE(f.handed[0].second);

  f.handed.clear();
  // "[아니오] 다 받은 후에": the final name once complete; nothing handed now is no failure
  EXPECT_TRUE(f.manager.handToPlayer({coming}, false, false));
  // The item is still running, so the request has to wait through this pass.
  f.pass();
  EXPECT_TRUE(f.handed.empty());
  f.complete(coming);
  f.pass();
  // The request is used up by the first pass after completion, and this one must not hand the file
  // over twice.
  f.pass();
  ASSERT_EQ(f.handed.size(), 1u);
  EXPECT_EQ(f.handed[0].first, std::vector<std::string>{coming->target});
  EXPECT_FALSE(f.handed[0].second);

  f.playerTakes = false;  // a player that does not answer is reported
  EXPECT_FALSE(f.manager.handToPlayer({done}, true, false));
}

}  // namespace
