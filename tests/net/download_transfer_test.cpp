#include "net/download_transfer.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "core/files.h"
#include "core/fsys.h"
#include "core/time_text.h"
#include "net/file_stamp.h"
#include "net/http_checks.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::HeadAction;

// One scripted answer: its bytes in pieces, then how the connection ends.
struct Answer {
  // A receive call never crosses from one piece into the next, so the pieces decide where the data
  // is split, for example with body bytes arriving together with the head.
  std::vector<std::string> pieces;
  sx::Received::Kind end = sx::Received::Kind::Closed;  // TimedOut: silence for ever
};

// A connection that plays one answer per request on a clock of its own.
class ScriptedLink : public sx::TransferLink {
 public:
  explicit ScriptedLink(std::vector<Answer> answers, bool connects = true)
      : answers_(answers.begin(), answers.end()), connects_(connects) {}
  // Records the request before it can fail, so a refused attempt is still seen. When the answers
  // run out, a further request fails like one to a host that does not answer.
  bool open(std::string_view, int, std::string_view request) override {
    requests.emplace_back(request);
    if (!connects_ || answers_.empty()) return false;
    current_ = answers_.front();
    answers_.pop_front();
    return true;
  }
  void close() override {}
  sx::Received receive(char* buffer, size_t size, uint32_t timeoutMs) override {
    if (!current_.pieces.empty()) {
      std::string& piece = current_.pieces.front();
      // A small buffer takes part of the piece and the rest waits for the next call: 40000 bytes
      // through a buffer of 16000 come as 16000, 16000 and 8000.
      size_t count = std::min(size, piece.size());
      piece.copy(buffer, count);
      piece.erase(0, count);
      // An empty piece, such as the body of the 404 answer, gives one Data result of 0 bytes
      // before it is dropped.
      if (piece.empty()) current_.pieces.erase(current_.pieces.begin());
      now_ += 1;
      return {sx::Received::Kind::Data, count};
    }
    // Silence moves the clock by the whole wait that was asked for, so a run reaches its time
    // limit after a few calls. A close takes no time.
    if (current_.end == sx::Received::Kind::TimedOut) now_ += timeoutMs;
    return {current_.end, 0};
  }
  uint32_t ticks() override { return now_; }

  std::vector<std::string> requests;

 private:
  std::deque<Answer> answers_;
  Answer current_;
  bool connects_;
  uint32_t now_ = 0;
};

constexpr char kModified[] = "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n";
constexpr char kModifiedLater[] = "Last-Modified: Mon, 07 Nov 1994 08:49:37 GMT\r\n";
// The same moment as kModified: 784111777 seconds after the Unix epoch, scaled to file time units
// and moved to the file time epoch. The two must change together.
constexpr uint64_t kModifiedTime = 784111777ull * sx::kFileTimePerSecond + sx::kUnixEpochFileTime;

// headers must be empty or end with its own line break, because the one added after it forms the
// blank line that ends the head. The body is a piece of its own and arrives in a later receive.
Answer answer(const std::string& status, const std::string& headers, const std::string& body) {
  return {{"HTTP/1.0 " + status + "\r\n" + headers + "\r\n", body}};
}
std::string length(size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

struct Fixture {
  sxtest::TempFolder folder{"transfer"};
  sx::DownloadQueue queue;
  std::shared_ptr<sx::DownloadItem> item;
  // resumable decides where the bytes go: to the target name plus .mini until the file is
  // complete, or straight to the target.
  explicit Fixture(bool resumable = true) {
    item = queue.add("h", "http://h/d/song.mp3", folder.file("song.mp3"), resumable, false);
  }
  std::string working() const { return item->target + ".mini"; }
  // The run compares the file's time with Last-Modified to tell whether the bytes belong to the
  // same copy, so the stamp matters as much as the content. It is set after the close because
  // writing would move the time again.
  void partial(const std::string& bytes, uint64_t stamp) {
    sx::makeFolders(working());
    sx::File file;
    ASSERT_TRUE(file.open(working(), sx::File::Mode::Write));
    ASSERT_TRUE(file.writeAll(bytes));
    file.close();
    ASSERT_TRUE(sx::stampFileTimes(working(), stamp));
  }
  // No scheduler is involved here, so running is set and cleared by hand around the call.
  int run(ScriptedLink& link) {
    item->running = true;
    int status = sx::runTransfer(*item, queue, link, sx::TransferControl{});
    item->running = false;
    return status;
  }
};

// The ending is recognised in any letter case and is not added twice. It has to belong to the file
// name: a folder called x.mini does not count.
TEST(DownloadTransfer, WorkingFileNames) {
  EXPECT_EQ(sx::workingFileName("D:\\a.mp3", true), "D:\\a.mp3.mini");
  EXPECT_EQ(sx::workingFileName("D:\\a.MINI", true), "D:\\a.MINI");
  EXPECT_EQ(sx::workingFileName("D:\\x.mini\\a", true), "D:\\x.mini\\a.mini");
  EXPECT_EQ(sx::workingFileName("D:\\a.mp3", false), "D:\\a.mp3");
}

// The announced length is 100 throughout, so a continued file totals 40 + 100 = 140 and a whole
// one 100. Bytes are joined when the answer starts at the offset and comes from the same copy;
// otherwise the run asks again from the start. A plain 200 is ambiguous after a range request:
// from the server in the rows marked ours it carries the rest, from others the whole file.
TEST(DownloadTransfer, HeadDecisions) {
  const uint64_t stamp = kModifiedTime;
  const struct {
    const char* what;
    int status;
    const char* server;
    const char* range;
    int64_t lastModifiedShift;  // seconds from the stamp; -1: none
    int64_t offset;
    // Redirects already followed: one below the limit the next is still followed, at the limit it
    // fails with the server's 302.
    int redirects;
    HeadAction action;
    int64_t total;
  } cases[] = {
      {"fresh 200", 200, "Apache", "", 0, 0, 0, HeadAction::WriteFromStart, 100},
      {"206 at the offset", 206, "Apache", "bytes 40-139/140", 0, 40, 0, HeadAction::Append, 140},
      {"206 elsewhere", 206, "Apache", "bytes 0-139/140", 0, 40, 0, HeadAction::RequestFromStart, 0},
      {"206 of a changed copy", 206, "Apache", "bytes 40-139/140", 3600, 40, 0, HeadAction::RequestFromStart, 0},
      {"206 a second off", 206, "Apache", "bytes 40-139/140", 1, 40, 0, HeadAction::Append, 140},
      {"206 unasked", 206, "Apache", "bytes 5-104/105", 0, 0, 0, HeadAction::Fail, 0},
      {"ours: 200 is the rest", 200, "Sonarix/3.21", "", 0, 40, 0, HeadAction::Append, 140},
      {"ours, changed copy", 200, "Sonarix/3.21", "", 7200, 40, 0, HeadAction::RequestFromStart, 0},
      {"plain 200 is the whole file", 200, "Apache", "", 0, 40, 0, HeadAction::WriteFromStart, 100},
      {"no Last-Modified: bytes kept", 206, "x", "bytes 40-139/140", -1, 40, 0, HeadAction::Append, 140},
      {"416 past the end", 416, "x", "", 0, 40, 0, HeadAction::RequestFromStart, 0},
      {"redirect", 302, "x", "", 0, 0, sx::kRedirectLimit - 1, HeadAction::Redirect, 0},
      {"redirect past the bound", 302, "x", "", 0, 0, sx::kRedirectLimit, HeadAction::Fail, 0},
      {"404", 404, "x", "", 0, 40, 0, HeadAction::Fail, 0},
  };
  for (const auto& c : cases) {
    sx::HttpHead head;
    head.status = c.status;
    head.contentLength = 100;
    head.server = c.server;
    head.contentRange = c.range;
    if (c.status == 302) head.location = "http://h/next";
    // The shifts probe the tolerance: a copy 1 second off still counts as the same, one 3600
    // seconds off does not.
    if (c.lastModifiedShift >= 0) {
      head.hasLastModified = true;
      head.lastModified = sx::calendarOfFileTime(stamp + c.lastModifiedShift * sx::kFileTimePerSecond);
    }
    sx::HeadDecision d = sx::decideHead(head, c.offset, stamp, c.redirects);
    EXPECT_EQ(d.action, c.action) << c.what;
    EXPECT_EQ(d.total, c.total) << c.what;
    if (c.action == HeadAction::Fail) {
      EXPECT_EQ(d.status, c.status) << c.what;
    }
  }
  // A 302 without a Location stays 302.
  sx::HttpHead bare;
  bare.status = 302;
  EXPECT_EQ(sx::decideHead(bare, 0, std::nullopt, 0).action, HeadAction::Fail);
  // A range without a start gives -1, which cannot be mistaken for an offset, since 0 is a real
  // one.
  EXPECT_EQ(sx::contentRangeStart("bytes */140"), -1);
  EXPECT_EQ(sx::contentRangeStart("bytes 1048576-2097151/2097152"), 1048576);
}

// Row one: half of the file gives 5000 hundredths of a percent. 1048576 bytes in 1000 ms are
// 1048.576 kB per second, or 104858 hundredths after rounding, and the other half needs 1 more
// second. For half of 5 TiB, received times 10000 is about 2.7e16, which needs 64 bits.
TEST(DownloadTransfer, ProgressInSixtyFourBits) {
  const int64_t big = int64_t{5} << 40;  // 5 TiB: the products pass 64 bits in 32-bit thinking
  const struct {
    int64_t received, total, runBytes;
    uint32_t elapsed;
    int progress, speed, timeLeft;
  } cases[] = {
      {1048576, 2097152, 1048576, 1000, 5000, 104858, 1},
      {big / 2, big, big / 2, 100000000, 5000, 2748779, 100000},
      {big - 1, big, 1, 1, 10000, 100, 0},
      {3000000000, 0, 3000000000, 1000, 2147483647, 300000000, 0},  // no total: bytes, capped
      {10, 20, 10, 0, 5000, 0, 0},                                   // no time yet: no speed
  };
  // Speed comes from runBytes, not from received, so bytes of earlier runs do not inflate it. The
  // row with one byte missing rounds up to 10000, so full progress does not prove that the file is
  // complete.
  for (const auto& c : cases) {
    sx::TransferProgress p = sx::progressOf(c.received, c.total, c.runBytes, c.elapsed);
    EXPECT_EQ(p.progress, c.progress) << c.received;
    EXPECT_EQ(p.speed, c.speed) << c.received;
    EXPECT_EQ(p.timeLeft, c.timeLeft) << c.received;
  }
}

TEST(DownloadTransfer, WholeFileIsRenamedAndStamped) {
  Fixture f;
  // The body comes in two pieces after the head.
  ScriptedLink two({{{"HTTP/1.0 200 OK\r\n" + length(8) + kModified + "\r\nab", "cdefgh"}}});
  EXPECT_EQ(f.run(two), sx::kDownloadComplete);
  EXPECT_EQ(sxtest::readAll(f.item->target), "abcdefgh");
  EXPECT_EQ(sx::pathKindOf(f.working()), sx::PathKind::Absent);
  EXPECT_EQ(f.item->total, 8);
  EXPECT_EQ(f.item->progress, 10000);
  auto facts = sx::localFileFacts(f.item->target);
  ASSERT_TRUE(facts);
  // Compared in whole seconds, as Last-Modified carries no fractions.
  EXPECT_EQ(facts->lastWrite / sx::kFileTimePerSecond, kModifiedTime / sx::kFileTimePerSecond);
  ASSERT_EQ(two.requests.size(), 1u);
  EXPECT_EQ(two.requests[0].find("Range:"), std::string::npos);
}

// The runs start with "abc" on disk and must end with the eight remote bytes. If the answer cannot
// be joined to them, its body is thrown away and the file is asked for again without a range, so
// the XXXXX of the changed copy must not reach the result.
TEST(DownloadTransfer, ResumesWithAnyServer) {
  const std::string remote = "abcdefgh";
  const struct {
    const char* what;
    std::vector<Answer> answers;
    // The checks below look at whether this is empty, which sets the expected number of requests
    // to one or two.
    const char* laterRequestHas;  // the second request's Range line ("" when there is only one)
  } cases[] = {
      {"206", {answer("206 Partial", length(5) + kModified + "Content-Range: bytes 3-7/8\r\n", "defgh")}, ""},
      {"ours", {answer("200 OK", length(5) + kModified + "Server: Sonarix/3.21\r\n", "defgh")}, ""},
      {"range ignored", {answer("200 OK", length(8) + kModified + "Server: Plain/1\r\n", remote)}, ""},
      {"range elsewhere",
       {answer("206 Partial", length(8) + kModified + "Content-Range: bytes 0-7/8\r\n", remote),
        answer("200 OK", length(8) + kModified, remote)},
       "none"},
      {"changed copy",
       {answer("206 Partial", length(5) + kModifiedLater + "Content-Range: bytes 3-7/8\r\n", "XXXXX"),
        answer("200 OK", length(8) + kModifiedLater, remote)},
       "none"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.partial("abc", kModifiedTime);
    ScriptedLink link(c.answers);
    EXPECT_EQ(f.run(link), sx::kDownloadComplete) << c.what;
    EXPECT_EQ(sxtest::readAll(f.item->target), remote) << c.what;
    EXPECT_EQ(f.item->total, 8) << c.what;
    ASSERT_GE(link.requests.size(), 1u) << c.what;
    // The range starts at the size of the partial file: three bytes are there, at offsets 0 to 2,
    // so 3 is the first one missing.
    EXPECT_NE(link.requests[0].find("\r\nRange: bytes=3-\r\n"), std::string::npos) << c.what;
    EXPECT_EQ(link.requests.size(), std::string(c.laterRequestHas).empty() ? 1u : 2u) << c.what;
    if (link.requests.size() > 1) {
      EXPECT_EQ(link.requests[1].find("Range:"), std::string::npos) << c.what;
    }
  }
}

// Bytes of a silent or cut transfer stay in the working file for a later resume. A cut file that
// is not resumable is removed, as it already stands under its final name, and so is one that grew
// past its announced length.
TEST(DownloadTransfer, FailuresAndWhatTheyLeave) {
  using K = sx::Received::Kind;
  // Played kRedirectLimit + 1 times: the run follows the limit and fails on the one after it. With
  // fewer answers open() would fail first and the status would not be 302.
  const std::string redirect = "HTTP/1.0 302 Found\r\nLocation: http://h/again\r\n\r\n";
  const struct {
    const char* what;
    bool resumable;
    std::vector<Answer> answers;
    int status;
    const char* left;  // the working file's bytes afterwards; nullptr: no file
  } cases[] = {
      {"silence", true, {{{"HTTP/1.0 200 OK\r\n" + length(8) + "\r\nabc"}, K::TimedOut}}, sx::kDownloadNoData, "abc"},
      {"no head", true, {{{}, K::TimedOut}}, sx::kDownloadNoData, ""},
      {"cut", true, {{{"HTTP/1.0 200 OK\r\n" + length(8) + "\r\nabc"}, K::Closed}}, sx::kDownloadConnectionLost, "abc"},
      {"cut, not resumable", false, {{{"HTTP/1.0 200 OK\r\n" + length(8) + "\r\nabc"}}}, sx::kDownloadConnectionLost,
       nullptr},
      {"more than announced", true, {{{"HTTP/1.0 200 OK\r\n" + length(3) + "\r\n", "abcdef"}}}, sx::kDownloadTooLong,
       nullptr},
      {"not HTTP", true, {{{"SSH-2.0-x\r\n\r\n"}}}, sx::kDownloadNotHttp, ""},
      {"404", true, {answer("404 Not Found", "", "")}, 404, ""},
      {"endless redirects", true, std::vector<Answer>(sx::kRedirectLimit + 1, Answer{{redirect}}), 302, ""},
  };
  for (const auto& c : cases) {
    Fixture f(c.resumable);
    ScriptedLink link(c.answers);
    EXPECT_EQ(f.run(link), c.status) << c.what;
    EXPECT_EQ(f.item->status, c.status) << c.what;
    const std::string working = c.resumable ? f.working() : f.item->target;
    if (c.left) {
      EXPECT_EQ(sxtest::readAll(working), c.left) << c.what;
    } else {
      EXPECT_EQ(sx::pathKindOf(working), sx::PathKind::Absent) << c.what;
    }
    // A failed resumable run must not leave anything under the final name, where it would look
    // like a finished download.
    if (c.resumable) {
      EXPECT_EQ(sx::pathKindOf(f.item->target), sx::PathKind::Absent) << c.what;
    }
  }
  // The connection itself fails here, which is reported differently from a connection that opens
  // and then stays silent.
  Fixture refused;
  ScriptedLink none({}, false);
  EXPECT_EQ(refused.run(none), sx::kDownloadNoAnswer);
}

// If a fruitless run moved the file's time, the comparison with Last-Modified would no longer
// match and the second run would discard the three bytes and fetch all eight.
TEST(DownloadTransfer, ARunWithoutAnAnswerKeepsTheStamp) {
  Fixture f;
  f.partial("abc", kModifiedTime);
  ScriptedLink silent({{{}, sx::Received::Kind::TimedOut}});
  EXPECT_EQ(f.run(silent), sx::kDownloadNoData);
  auto facts = sx::localFileFacts(f.working());
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->lastWrite / sx::kFileTimePerSecond, kModifiedTime / sx::kFileTimePerSecond);
  // So the next run still continues the bytes.
  ScriptedLink link({answer("206 Partial", length(5) + kModified + "Content-Range: bytes 3-7/8\r\n", "defgh")});
  EXPECT_EQ(f.run(link), sx::kDownloadComplete);
  EXPECT_EQ(sxtest::readAll(f.item->target), "abcdefgh");
}

// Without an announced length the close is the regular end, while the same close short of a known
// length counts as a lost connection. The total stays unknown, so progress holds the byte count
// 40000 and not 10000.
TEST(DownloadTransfer, LengthlessBodyEndsWithTheClose) {
  Fixture f;
  ScriptedLink link({{{"HTTP/1.0 200 OK\r\n\r\n", std::string(40000, 'x')}}});
  EXPECT_EQ(f.run(link), sx::kDownloadComplete);
  EXPECT_EQ(sxtest::readAll(f.item->target).size(), 40000u);
  EXPECT_EQ(f.item->progress, 40000);
}

TEST(DownloadTransfer, CancelAndPauseKeepTheWorkingFile) {
  for (bool pause : {false, true}) {
    Fixture f;
    (pause ? f.item->pauseRequested : f.item->cancelRequested) = true;
    // The request is already set when the run begins, yet "abc" reaches the file and "defgh" does
    // not: what came with the head is written before the run stops.
    ScriptedLink link({{{"HTTP/1.0 200 OK\r\n" + length(8) + "\r\nabc", "defgh"}}});
    EXPECT_EQ(f.run(link), pause ? sx::kDownloadPaused : sx::kDownloadCancelled);
    EXPECT_EQ(sxtest::readAll(f.working()), "abc");
  }
}

TEST(DownloadTransfer, CompleteButNotRenamed) {
  Fixture f;
  // Creates the folders above the last name, so the target itself becomes a folder and the rename
  // cannot succeed. The download still counts as complete, and its bytes stay in the working file.
  sx::makeFolders(f.item->target + "\\x");  // a folder holds the target's name
  ScriptedLink link({answer("200 OK", length(3), "abc")});
  EXPECT_EQ(f.run(link), sx::kDownloadCompleteNotRenamed);
  EXPECT_EQ(sxtest::readAll(f.working()), "abc");
  sx::removeFile(f.working());
  sx::removeFolder(f.item->target);
}

}  // namespace

namespace {

// A stop while the head is awaited ends the run at once as cancelled, not after the head's
// wait as "no data".
TEST(DownloadTransfer, AStopWhileConnectingCancels) {
  // Covers both ways to stop: the item's own cancelRequested, and the shared stopAll flag, which
  // is handed over by pointer and so has to outlive the run.
  for (bool stopAll : {false, true}) {
    Fixture f;
    std::atomic<bool> all{stopAll};
    if (!stopAll) f.item->cancelRequested = true;
    sx::TransferControl control;
    control.stopAll = &all;
    ScriptedLink silent({{{}, sx::Received::Kind::TimedOut}});
    f.item->running = true;
    EXPECT_EQ(sx::runTransfer(*f.item, f.queue, silent, control), sx::kDownloadCancelled);
    EXPECT_LE(silent.ticks(), control.waitMs);  // one wait, not the head's ten seconds
  }
}

}  // namespace
