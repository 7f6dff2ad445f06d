#include "ftp/ftp_connections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using sx::FtpCommand;
using sx::FtpConnectionRecord;
using sx::FtpConnections;
using sx::FtpMeter;

std::vector<int> idsOf(const std::vector<FtpConnectionRecord>& records) {
  std::vector<int> ids;
  for (const FtpConnectionRecord& r : records) ids.push_back(r.id);
  return ids;
}

// Records come and go by id: the list is capped, each takes the first free data port of the
// range, what the session shows and the meter's counters are copied out, removal frees the place
// and the port, and ids are never given twice.
TEST(FtpConnections, AddUpdateSnapshotRemove) {
  FtpConnections store;
  auto meter = std::make_shared<FtpMeter>();
  const auto a = store.add(3, 720, 3, meter, nullptr);
  const auto b = store.add(3, 720, 3, nullptr, nullptr);
  const auto c = store.add(3, 720, 3, nullptr, nullptr);
  ASSERT_TRUE(a && b && c);
  EXPECT_FALSE(store.add(3, 720, 3, nullptr, nullptr)) << "the list is full";
  EXPECT_EQ((std::vector<int>{a->dataPort, b->dataPort, c->dataPort}), (std::vector<int>{720, 721, 722}));

  store.update(b->id, "kim", "D:\\MP3\\a.mp3", FtpCommand::Retr);
  store.update(999, "lee", "x", FtpCommand::Stor);  // no such record: nothing happens
  meter->bytes = 5000;
  meter->progress = 2550;
  const std::vector<FtpConnectionRecord> shown = store.snapshot();
  ASSERT_EQ(idsOf(shown), (std::vector<int>{a->id, b->id, c->id}));
  EXPECT_EQ(shown[0].bytes, 5000u);
  EXPECT_EQ(shown[0].progress, 2550u);
  EXPECT_EQ(shown[0].user, "");
  EXPECT_EQ(shown[1].user, "kim");
  EXPECT_EQ(shown[1].target, "D:\\MP3\\a.mp3");
  EXPECT_EQ(shown[1].command, FtpCommand::Retr);
  EXPECT_EQ(shown[1].bytes, 0u) << "a record without a meter shows no transfer";
  meter->bytes = 7000;
  EXPECT_EQ(shown[0].bytes, 5000u) << "a snapshot is a copy";
  EXPECT_EQ(store.find(a->id)->bytes, 7000u);

  store.remove(b->id);
  store.remove(b->id);  // twice is harmless
  EXPECT_FALSE(store.find(b->id));
  EXPECT_EQ(store.size(), 2u);
  const auto d = store.add(3, 720, 3, nullptr, nullptr);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dataPort, 721) << "the freed port is taken again";
  EXPECT_GT(d->id, c->id) << "ids are not reused";
  // A range smaller than the list: once every port is held the first is shared.
  const auto e = store.add(5, 720, 3, nullptr, nullptr);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->dataPort, 720);
  store.remove(a->id);
  store.remove(c->id);
  store.remove(d->id);
  store.remove(e->id);
  EXPECT_TRUE(store.empty());
}

// Connections accepted and ended on many threads at once keep one count: never more than the
// limit at a time, every id given once, and the list empty at the end.
TEST(FtpConnections, IdsUniqueAndCapHeldAcrossThreads) {
  FtpConnections store;
  constexpr int kLimit = 8;
  std::mutex seenLock;
  std::set<int> seen;
  int duplicates = 0, overLimit = 0, added = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        const auto record = store.add(kLimit, 720, kLimit, nullptr, nullptr);
        if (!record) continue;
        const bool over = store.size() > static_cast<size_t>(kLimit);
        store.update(record->id, "u", "t", FtpCommand::List);
        store.remove(record->id);
        std::lock_guard<std::mutex> hold(seenLock);
        ++added;
        duplicates += seen.insert(record->id).second ? 0 : 1;
        overLimit += over ? 1 : 0;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_GT(added, 0);
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(overLimit, 0);
  EXPECT_TRUE(store.empty());
}

// The stop reaches every connection once, and a connection that already went is not asked.
TEST(FtpConnections, EndAllCallsEveryEnderOnce) {
  FtpConnections store;
  std::vector<int> ended;
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) {
    const auto record = store.add(10, 720, 10, nullptr, [&ended, i] { ended.push_back(i); });
    ASSERT_TRUE(record);
    ids.push_back(record->id);
  }
  store.remove(ids[1]);
  EXPECT_EQ(store.endAll(), 2);
  EXPECT_EQ(ended, (std::vector<int>{0, 2}));
  EXPECT_EQ(store.size(), 2u) << "the threads remove their records themselves";
}

}  // namespace
