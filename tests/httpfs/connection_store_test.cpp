/*
 * Checks the store that keeps a record for each HTTP connection: when a purge drops a finished
 * record, how downloads and a user's transfers are counted, and how text fields are cut and read
 * across threads. The tests add records, set plain fields directly and texts through the store,
 * then read back through exists, the counts or a snapshot.
 */
#include "httpfs/connection_store.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct RecordState {
  int status;
  bool running;
  bool abort;
  int shareList;
};

TEST(ConnectionStore, PurgeKeepsWhatTheAdministrationWindowStillShows) {
  const struct {
    RecordState record;
    bool goneNormally, goneWithDeleteUploadOk, goneForced;
  } cases[] = {
      {{3, false, false, 0}, true, true, true},    {{10, false, false, 0}, true, true, true},
      {{487, false, false, 0}, true, true, true},  {{1, false, false, 0}, true, true, true},
      {{4, false, true, 0}, true, true, true},      {{9, false, false, 0}, false, true, true},
      {{200, false, false, 0}, false, true, true}, {{404, false, false, 0}, false, true, true},
      {{5, false, false, 0}, false, false, true},  {{8, false, false, 0}, false, false, true},
      {{10, true, false, 0}, false, false, false},  // a running thread's record is never freed
  };
  for (const auto& c : cases) {
    for (int mode = 0; mode < 3; ++mode) {
      sx::ConnectionStore store;
      // The returned handle keeps the record alive, so record->id can still be read after the
      // purge has dropped it from the store.
      auto record = store.add(1, "127.0.0.1");
      record->status = c.record.status;
      record->running = c.record.running;
      record->abort = c.record.abort;
      // Mode 0 sets neither flag, mode 1 only the second, mode 2 only the first. Status 9, for
      // example, stays in mode 0 but goes in modes 1 and 2.
      store.purge(mode == 2, mode == 1);
      const bool gone = mode == 0 ? c.goneNormally : mode == 1 ? c.goneWithDeleteUploadOk : c.goneForced;
      EXPECT_EQ(!store.exists(record->id), gone) << "status " << c.record.status << " mode " << mode;
    }
  }
}

TEST(ConnectionStore, CountsOfTransfers) {
  sx::ConnectionStore store;
  auto download = store.add(1, "127.0.0.1");
  download->status = sx::kStatusSendingDownload;
  store.setUserId(*download, "Kim");
  auto shareList = store.add(2, "127.0.0.1");
  shareList->status = sx::kStatusSendingDownload;
  shareList->shareListCount = 1;
  store.setUserId(*shareList, "kim");
  auto play = store.add(3, "127.0.0.1");
  play->status = sx::kStatusSendingPlay;
  store.setUserId(*play, "kim");
  // The same user at another address adds to the count of downloads but must stay out of the
  // counts for 127.0.0.1.
  auto other = store.add(4, "127.0.0.2");
  other->status = sx::kStatusSendingDownload;
  store.setUserId(*other, "kim");

  EXPECT_EQ(store.countActiveDownloads(), 2);  // the share list is not a download
  EXPECT_EQ(store.countUserTransfers("127.0.0.1", "KIM", false), 2);
  EXPECT_EQ(store.countUserTransfers("127.0.0.1", "kim", true), 1);
  EXPECT_EQ(store.countUserTransfers("127.0.0.3", "kim", false), 0);
  EXPECT_EQ(store.countUserTransfers("127.0.0.1", "lee", false), 0);
}

TEST(ConnectionStore, TextFieldsAreCutAndCopiedUnderTheLock) {
  sx::ConnectionStore store;
  auto record = store.add(7, "127.0.0.1");
  store.setUserId(*record, "a_very_long_user_name");
  // A cut at 15 bytes, as for the user id above, would leave half of the eighth two-byte
  // character.
  store.setCedingUserId(*record, "가나다라마바사아");  // 16 bytes: cut before the last character
  store.setFilePath(*record, std::string(600, 'p'));
  const std::vector<sx::ConnectionView> views = store.snapshot();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].userId, "a_very_long_use");
  EXPECT_EQ(views[0].cedingUserId, "가나다라마바사");
  EXPECT_EQ(views[0].filePath.size(), 519u);
  EXPECT_EQ(views[0].clientAddress, "127.0.0.1");

  // Threads write their own records while the window reads snapshots: no torn text, no crash.
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) store.setFilePath(*record, i % 2 ? "C:\\a.mp3" : "D:\\긴 이름\\b.mp3");
  });
  for (int i = 0; i < 2000; ++i) {
    const std::string path = store.snapshot()[0].filePath;
    // The 519-byte text is allowed because the first snapshots may be taken before the writer has
    // stored anything.
    EXPECT_TRUE(path == "C:\\a.mp3" || path == "D:\\긴 이름\\b.mp3" || path.size() == 519u) << path;
  }
  // The thread uses store and record by reference, so it must end before they are destroyed.
  writer.join();
}

}  // namespace
