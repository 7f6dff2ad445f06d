#include "net/download_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::DownloadItem;
using ItemPtr = std::shared_ptr<DownloadItem>;

std::vector<std::string> urlsOf(const std::vector<ItemPtr>& items) {
  std::vector<std::string> urls;
  for (const ItemPtr& item : items) urls.push_back(item->url);
  return urls;
}

// A code without a text of its own falls back to its number, as 302 does. 487 reads as a wait and
// not as an error.
TEST(DownloadStatus, Texts) {
  EXPECT_EQ(sx::downloadStatusText(0), "다운로드 대기중");
  EXPECT_EQ(sx::downloadStatusText(5), "다운로드 완료 (하지만 누가 잡고 있어서 원이름으로 변경못함)");
  EXPECT_EQ(sx::downloadStatusText(109), "오류: 서버가 자료를 보내지 않습니다");
  EXPECT_EQ(sx::downloadStatusText(487), "대기: 이미 받고 있는 파일이 있습니다");
  EXPECT_EQ(sx::downloadStatusText(302), "오류: 302");
}

// levels is how many folders are kept, counted back from the file name: for /music/pop/a.mp3, 1
// keeps pop, 0 keeps none and 5 keeps the two there are. Escapes are decoded before the name is
// checked, so %3F is refused as a question mark. Dot segments drop out, which keeps the
// ../../Windows row below the base folder. %C0%BD becomes one Korean letter although it is not
// valid UTF-8.
TEST(DownloadTarget, PathsFromUrls) {
  const struct {
    const char* url;
    int levels;
    const char* target;  // nullptr: refused
  } cases[] = {
      {"http://h/music/pop/a.mp3", 1, "D:\\down\\pop\\a.mp3"},
      {"http://h/music/pop/a.mp3", 0, "D:\\down\\a.mp3"},
      {"http://h/music/pop/a.mp3", 5, "D:\\down\\music\\pop\\a.mp3"},
      {"HTTP://h:81/C:/MP3/%C0%BD/b%20c.mp3?User=kim", 1, "D:\\down\\음\\b c.mp3"},
      {"http://h/C:/MP3/x.mp3", 2, "D:\\down\\C\\MP3\\x.mp3"},
      {"http://h/../../Windows/./x.dll", 9, "D:\\down\\Windows\\x.dll"},
      {"http://h//server/share/x.mp3", 1, "D:\\down\\share\\x.mp3"},
      {"\\\\server\\share\\y.mp3", 1, "D:\\down\\share\\y.mp3"},
      {"http://h/music/con.mp3", 1, nullptr},
      {"http://h/music/a:b.mp3", 1, nullptr},
      {"http://h/music/a%3Fb.mp3", 1, nullptr},
      {"http://h/music/%0Aa.mp3", 1, nullptr},
      {"http://h/music/name.", 1, nullptr},
      {"http://h/music/", 1, nullptr},
      {"http://h", 1, nullptr},
      {"http://h/", 1, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> target = sx::downloadTarget(c.url, "D:\\down", c.levels);
    if (c.target)
      EXPECT_EQ(target.value_or("<refused>"), c.target) << c.url;
    else
      EXPECT_FALSE(target.has_value()) << c.url << " gave " << *target;
  }
  // The name has 300 + 4 = 304 characters, past the 255 that Windows file systems allow for one
  // name.
  EXPECT_FALSE(sx::downloadTarget("http://h/" + std::string(300, 'a') + ".mp3", "D:\\down", 1));
}

TEST(DownloadQueue, OneStartPerHostAndTheNextAsTheFirstReceives) {
  sx::DownloadQueue queue;
  const ItemPtr a1 = queue.add("a", "http://a/1.mp3", "t1", true, false);
  const ItemPtr a2 = queue.add("a", "http://a/2.mp3", "t2", true, false);
  const ItemPtr b1 = queue.add("b", "http://b/1.mp3", "t3", true, false);
  EXPECT_EQ(urlsOf(queue.schedule()), (std::vector<std::string>{"http://a/1.mp3", "http://b/1.mp3"}));
  EXPECT_TRUE(a1->running);
  queue.beginReceiving(*a1);
  a1->status = sx::kDownloadReceiving;
  EXPECT_TRUE(queue.schedule().empty());
  EXPECT_TRUE(queue.schedule().empty());
  // Three passes after a start, a host whose receiving count moved may start its next item.
  EXPECT_EQ(urlsOf(queue.schedule()), std::vector<std::string>{"http://a/2.mp3"});
  EXPECT_EQ(queue.receivingTransfers(), 1);

  // The end of a receiving phase lets the host start again at once.
  queue.endReceiving(*a1);
  a1->running = false;
  a1->status = sx::kDownloadComplete;
  a2->running = false;
  a2->status = 104;
  EXPECT_EQ(urlsOf(queue.schedule()), std::vector<std::string>{"http://a/2.mp3"}) << "a failed item is retried";
}

TEST(DownloadQueue, WaitingItemsGoBeforeFailedOnesAndSomeAreNeverRetried) {
  sx::DownloadQueue queue;
  const ItemPtr failing = queue.add("a", "http://a/bad.mp3", "t1", true, false);
  failing->status = 104;
  const ItemPtr gone = queue.add("b", "http://b/gone.mp3", "t2", true, false);
  gone->status = 404;
  const ItemPtr refused = queue.add("b", "http://b/refused.mp3", "t3", true, false);
  refused->status = 401;
  queue.add("a", "http://a/good.mp3", "t4", true, false);
  EXPECT_EQ(urlsOf(queue.schedule()), std::vector<std::string>{"http://a/good.mp3"});

  const ItemPtr paused = queue.add("c", "http://c/p.mp3", "t5", true, false);
  paused->status = sx::kDownloadPaused;
  paused->pauseRequested = true;
  EXPECT_TRUE(queue.claimRestart(*paused));
  EXPECT_TRUE(paused->running);
  EXPECT_FALSE(paused->pauseRequested);
  EXPECT_FALSE(queue.claimRestart(*paused)) << "already running";
  const ItemPtr waiting = queue.add("c", "http://c/w.mp3", "t6", true, false);
  EXPECT_FALSE(queue.claimRestart(*waiting)) << "waiting items are the scheduler's";
}

TEST(DownloadQueue, OwnTargetsStartAtOnceAndPruning) {
  sx::DownloadQueue queue;
  const ItemPtr own = queue.add("a", "http://a/SHARE.LST", "C:\\tmp\\share.lst", true, true);
  EXPECT_TRUE(own->running);
  EXPECT_TRUE(queue.schedule().empty()) << "an item with its own target is never scheduled";
  EXPECT_EQ(queue.find("HTTP://A/share.lst", false), own);

  const ItemPtr done = queue.add("a", "http://a/done.mp3", "t", true, false);
  const ItemPtr cancelled = queue.add("a", "http://a/cancel.mp3", "t", true, false);
  const ItemPtr busy = queue.add("a", "http://a/busy.mp3", "t", true, false);
  done->status = sx::kDownloadComplete;
  cancelled->cancelRequested = true;
  busy->running = true;
  busy->cancelRequested = true;
  EXPECT_EQ(queue.find("http://a/done.mp3", true), nullptr);
  EXPECT_EQ(urlsOf(queue.prune(false, false)), std::vector<std::string>{"http://a/cancel.mp3"});
  EXPECT_EQ(urlsOf(queue.prune(false, true)), std::vector<std::string>{"http://a/done.mp3"});
  own->running = false;
  busy->running = false;
  EXPECT_EQ(queue.prune(true, false).size(), 2u);
  EXPECT_TRUE(queue.empty());
  // The host queue went with its last item; a new item makes a new one that starts.
  queue.add("a", "http://a/again.mp3", "t", true, false);
  EXPECT_EQ(queue.schedule().size(), 1u);
}

// The host's counters after its first start decide when its next item may start: at once after
// a receiving phase ended, else on the third pass when nothing receives or the count moved.
TEST(DownloadQueue, HostCountersGateTheNextStart) {
  const struct {
    const char* name;
    std::function<void(sx::DownloadQueue&, const DownloadItem&)> since;  // after the first start
    int startsOnPass;                                                    // 0: not in five passes
  } cases[] = {
      {"nothing receives", [](sx::DownloadQueue&, const DownloadItem&) {}, 3},
      {"the first receives", [](sx::DownloadQueue& q, const DownloadItem& i) { q.beginReceiving(i); }, 3},
      {"the first received and ended",
       [](sx::DownloadQueue& q, const DownloadItem& i) {
         q.beginReceiving(i);
         q.endReceiving(i);
       },
       1},
  };
  for (const auto& c : cases) {
    sx::DownloadQueue queue;
    const ItemPtr first = queue.add("a", "http://a/1.mp3", "t1", true, false);
    queue.add("a", "http://a/2.mp3", "t2", true, false);
    ASSERT_EQ(urlsOf(queue.schedule()), std::vector<std::string>{"http://a/1.mp3"}) << c.name;
    c.since(queue, *first);
    int startedOn = 0;
    for (int pass = 1; pass <= 5 && startedOn == 0; ++pass)
      if (!queue.schedule().empty()) startedOn = pass;
    EXPECT_EQ(startedOn, c.startsOnPass) << c.name;
  }
}

// Transfer threads count their receiving phases while the interface adds and schedules: the
// queue's own lock keeps every count, so once all phases ended the host's next item starts as if
// nothing had received (on the third pass after a start), never held back by a count left over.
TEST(DownloadQueue, CountsFromManyThreadsAtOnceAddUp) {
  sx::DownloadQueue queue;
  std::vector<ItemPtr> receivers;
  for (const char* host : {"a", "b"})
    receivers.push_back(queue.add(host, std::string("http://") + host + "/0.mp3", "t", true, false));
  ASSERT_EQ(queue.schedule().size(), 2u);
  std::vector<std::thread> threads;
  for (const ItemPtr& item : receivers)
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&queue, item] {
        for (int round = 0; round < 2000; ++round) {
          queue.beginReceiving(*item);
          queue.endReceiving(*item);
        }
      });
  for (int i = 0; i < 200; ++i) {
    queue.add("c", "http://c/" + std::to_string(i) + ".mp3", "t", true, false);
    for (const ItemPtr& started : queue.schedule()) started->status = 104;  // failed at once
  }
  for (std::thread& thread : threads) thread.join();
  for (const ItemPtr& item : receivers) item->running = false;

  for (const char* host : {"a", "b"}) {
    queue.add(host, std::string("http://") + host + "/1.mp3", "t", true, false);
    queue.add(host, std::string("http://") + host + "/2.mp3", "t", true, false);
  }
  // The new items' flag starts one of each host now (0.mp3 again: it waits first in the list).
  std::vector<ItemPtr> started = queue.schedule();
  std::erase_if(started, [](const ItemPtr& item) { return item->host == "c"; });
  ASSERT_EQ(started.size(), 2u);
  for (int pass = 1; pass <= 2; ++pass) {
    for (const ItemPtr& item : queue.schedule()) EXPECT_EQ(item->host, "c") << "pass " << pass;
  }
  std::vector<std::string> third;
  for (const ItemPtr& item : queue.schedule())
    if (item->host != "c") third.push_back(item->host);
  EXPECT_EQ(third, (std::vector<std::string>{"a", "b"})) << "a receiving count was left over";
}

TEST(DownloadList, SavedAndReadBack) {
  sxtest::TempFolder folder("downloadlist");
  sx::Settings settings(folder.file("Sonarix.INI"));
  sx::DownloadQueue queue;
  queue.add("127.0.0.1:8080", "http://127.0.0.1:8080/C:/가요/a b.mp3?User=kim", "D:\\받은 파일\\a b.mp3", true, false);
  queue.add("h", "http://h/x\".mp3", "D:\\x.mp3", true, false);
  queue.add("h", "http://h/done.mp3", "D:\\done.mp3", true, false)->status = sx::kDownloadComplete;
  ASSERT_TRUE(sx::saveDownloadList(settings, queue.items()));
  // Stored scrambled, never in the clear.
  EXPECT_EQ(settings.value("DownloadList", "0").value_or("").find("User=kim"), std::string::npos);
  EXPECT_EQ(settings.value("DownloadList", "2").value_or("x"), "");

  const std::vector<sx::SavedDownload> saved = sx::loadDownloadList(settings);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].host, "127.0.0.1:8080");
  EXPECT_EQ(saved[0].url, "http://127.0.0.1:8080/C:/가요/a b.mp3?User=kim");
  EXPECT_EQ(saved[0].target, "D:\\받은 파일\\a b.mp3");
  EXPECT_EQ(saved[1].url, "http://h/x%22.mp3");
  EXPECT_EQ(saved[1].target, "D:\\x.mp3");
}

}  // namespace
