#include "catalog/list_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/fsys.h"
#include "tests/support/temp_tree.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using sx::testing::readBytes;
using sx::testing::TempTree;
using sx::testing::writeBytes;

TEST(ListBuilder, ReuseDecisionTable) {
  struct Case {
    bool exists, often, changed;
    bool reuse, removeMarker;
  };
  const Case cases[] = {
      {true, false, false, true, false},  {false, false, false, false, false}, {true, true, false, false, false},
      {true, false, true, false, true},   {false, true, true, false, true},    {true, true, true, false, true},
  };
  for (const Case& c : cases) {
    sx::ReuseDecision d = sx::decideReuse(c.exists, c.often, c.changed);
    EXPECT_EQ(d.reuse, c.reuse) << c.exists << c.often << c.changed;
    EXPECT_EQ(d.removeChangedMarker, c.removeMarker) << c.exists << c.often << c.changed;
  }
}

class FakeProbe final : public sx::ReuseProbe {
 public:
  std::set<std::string> files;
  int looks = 0;
  std::vector<std::string> removed;
  bool exists(std::string_view path) override {
    ++looks;
    return files.count(std::string(path)) > 0;
  }
  bool remove(std::string_view path) override {
    removed.emplace_back(path);
    return files.erase(std::string(path)) > 0;
  }
};

// A depth-first walk lists D:\A\ in two runs around D:\A\SUB\: both runs get the decision of the first.
TEST(ListBuilder, DecisionIsTakenOncePerFolder) {
  FakeProbe probe;
  probe.files = {"d:\\a\\1.mp3", "d:\\a\\2.mp3", "d:\\a\\변경", "d:\\a\\sub\\3.mp3"};
  sx::ReuseDecisions d(probe);
  EXPECT_FALSE(d.reuse("D:\\A\\", "d:\\a\\", "d:\\a\\1.mp3"));
  EXPECT_EQ(d.markers(), std::vector<std::string>{"d:\\a\\변경"});
  EXPECT_TRUE(probe.removed.empty());  // used up only when the new list is in place
  d.removeMarkers();
  EXPECT_EQ(probe.removed, std::vector<std::string>{"d:\\a\\변경"});
  EXPECT_TRUE(d.reuse("D:\\A\\sub\\", "d:\\a\\sub\\", "d:\\a\\sub\\3.mp3"));
  int looks = probe.looks;
  // The marker is gone now, yet the second run keeps the first run's decision without looking again.
  EXPECT_FALSE(d.reuse("D:\\A\\", "d:\\a\\", "d:\\a\\2.mp3"));
  EXPECT_FALSE(d.reuse("d:\\a\\", "d:\\a\\", "d:\\a\\2.mp3"));  // ASCII case does not matter
  EXPECT_EQ(probe.looks, looks);
  EXPECT_EQ(probe.removed.size(), 1u);
  EXPECT_FALSE(d.wasReused("D:\\A\\"));
  EXPECT_TRUE(d.wasReused("D:\\a\\SUB\\"));
  EXPECT_FALSE(d.wasReused("D:\\B\\"));
  EXPECT_EQ(d.reusedFolders(), 1);
}

class ScriptedRetry final : public sx::FileRetry {
 public:
  bool sharing = true;
  int pauses = 0;
  std::string asked;
  unsigned long askedError = 0;
  bool sharingViolation(std::string_view path, unsigned long error) override {
    asked = std::string(path);
    askedError = error;
    return sharing;
  }
  void pause() override { ++pauses; }
  int attempts() const override { return 5; }
};

TEST(ListBuilder, RetriesOnlySharingViolationsForABoundedTime) {
  struct Case {
    int failures;  // before the operation succeeds
    bool sharing;
    int stopAfterPauses;  // -1: never
    sx::RetryResult result;
    int pauses;
  };
  const Case cases[] = {
      {0, true, -1, sx::RetryResult::Done, 0},     {3, true, -1, sx::RetryResult::Done, 3},
      {3, false, -1, sx::RetryResult::Failed, 0},  // another failure is not waited for
      {99, true, -1, sx::RetryResult::Failed, 5},  // bounded
      {99, true, 2, sx::RetryResult::Stopped, 2},
  };
  for (const Case& c : cases) {
    ScriptedRetry retry;
    retry.sharing = c.sharing;
    int calls = 0;
    auto op = [&] {
      return calls++ >= c.failures ? sx::FsResult() : sx::FsResult::failure(sx::kErrorSharingViolation);
    };
    sx::RetryResult r = sx::retryOnSharing(op, "X.LST", retry,
                                           [&] { return c.stopAfterPauses >= 0 && retry.pauses >= c.stopAfterPauses; });
    EXPECT_EQ(r, c.result) << c.failures << c.sharing;
    EXPECT_EQ(retry.pauses, c.pauses) << c.failures << c.sharing;
    if (c.failures > 0) {
      EXPECT_EQ(retry.asked, "X.LST");
      EXPECT_EQ(retry.askedError, sx::kErrorSharingViolation);  // the failure's own code is judged
    }
  }
}

// A location folder in a scratch tree, its list beside it, and the paths a list holds.
class Build : public ::testing::Test {
 protected:
  void SetUp() override {
    sx::createFolder(dir / "lists");
    sx::createFolder(dir / "music");
    ASSERT_TRUE(sx::locationListFile(dir / "music\\", dir / "lists\\", &location));
    context.errorLog = &log;
    log.reset();
  }
  std::string file(const std::string& relative) const { return location.folder + relative; }
  std::string listed(const std::string& relative) const { return location.upperFolder + relative; }
  void put(const std::string& relative, const std::string& bytes = "not really audio") {
    std::string path = file(relative);
    sx::makeFolders(path);
    ASSERT_TRUE(writeBytes(path, bytes)) << path;
  }
  // The paths of the list, sorted.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    auto reader = sx::CatalogueReader::open(location.listPath);
    while (reader && reader->next()) out.emplace_back(reader->path());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> listedPaths(std::vector<std::string> relative) const {
    for (auto& r : relative) r = listed(r);
    std::sort(relative.begin(), relative.end());
    return relative;
  }
  sx::BuildResult build(bool incremental = true) { return sx::buildList(context, location, true, incremental); }

  TempTree dir{"builder"};
  sx::ListLocation location;
  sx::ErrorLog log{dir / "lists\\MakeListErr.log"};
  sx::ListBuildContext context;
};

TEST_F(Build, FirstBuildListsMatchingFilesAndLogsLongPaths) {
  put("a.mp3");
  put("Sub\\b.MP3");
  put("Sub\\deeper\\c.mp3");
  put("notes.txt");
  put("변경");
  const size_t room = sx::kMaxListedPath + 1 - location.folder.size();
  const std::string fits(room - 5, 'f'), tooLong(room - 4, 'g');
  put(fits + ".mp3");     // 259 bytes with the folder
  put(tooLong + ".mp3");  // 260
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "Sub\\b.MP3", "Sub\\deeper\\c.mp3", fits + ".mp3"}));
  EXPECT_EQ(sx::pathKind(file("변경")), 0);  // the marker is used up and never listed
  EXPECT_EQ(context.counts.files, 4);
  EXPECT_EQ(context.counts.analysed, 4);
  EXPECT_EQ(context.counts.tooLong, 1);
  EXPECT_EQ(readBytes(log.path()), std::string(sx::kErrorLogHeader) + location.upperFolder + tooLong + ".mp3\r\n");
  // Only the list itself: the temporary file was renamed.
  EXPECT_EQ(sx::pathKind(location.listPath.substr(0, location.listPath.size() - 3) + "TMP"), 0);
}

TEST_F(Build, IncrementalRefreshReusesFoldersUntilMarked) {
  put("a.mp3");
  put("sub\\b.mp3");
  ASSERT_EQ(build(false), sx::BuildResult::Done);
  put("new.mp3");
  put("sub\\new.mp3");
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "sub\\b.mp3"}));  // unchanged folders are copied
  EXPECT_EQ(context.counts.reusedFolders, 2);
  EXPECT_EQ(context.counts.analysed, 0);
  EXPECT_EQ(context.counts.files, 4);  // counted all the same

  put("변경");
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "new.mp3", "sub\\b.mp3"}));
  EXPECT_EQ(sx::pathKind(file("변경")), 0);
  EXPECT_EQ(context.counts.analysed, 2);

  put("sub\\자주변경.TXT");  // rescanned on every refresh; listed when the filter lets it through
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "new.mp3", "sub\\b.mp3", "sub\\new.mp3"}));
  ASSERT_EQ(build(false), sx::BuildResult::Done);
  EXPECT_EQ(context.counts.reusedFolders, 0);
}

// The old list lists the root folder in two runs, around its sub-folder: a "변경" in the root must
// rescan the root once, not rescan one run and copy the other.
TEST_F(Build, InterleavedRunsOfAFolderAreTreatedAlike) {
  put("a.mp3");
  put("z.mp3");
  put("sub\\b.mp3");
  const std::string continuation = "\\\"t\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"\r\n";
  ASSERT_TRUE(writeBytes(location.listPath, "\"" + listed("a.mp3") + "\"\r\n\"" + listed("sub\\b.mp3") +
                                                "\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n" + continuation +
                                                "\"" + listed("z.mp3") + "\"\r\n"));
  put("변경");
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "sub\\b.mp3", "z.mp3"}));
  EXPECT_EQ(context.counts.reusedFolders, 1);
  EXPECT_EQ(context.counts.reusedLines, 2);  // the sub-folder's line and its continuation, byte for byte
  EXPECT_NE(readBytes(location.listPath).find("0 -2 \"\" \"\"\r\n" + continuation), std::string::npos);
  EXPECT_EQ(context.counts.analysed, 2);
}

// The copy splits the old list as the catalogue reader does: any line end, sections and
// continuation lines without their main line dropped; what it keeps is written with CR LF.
TEST_F(Build, ReusedLinesAreTakenAsTheReaderTakesThem) {
  put("a.mp3");
  put("b.mp3");
  const std::string a = "\"" + listed("a.mp3") + "\" \"t\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"";
  const std::string frames = "\\\"c1\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"";
  const std::string b = "\"" + listed("b.mp3") + "\"";
  ASSERT_TRUE(writeBytes(location.listPath, a + "\n" + frames + "\r[CD 1]\r\n\\\"orphan\"\r\n" + b +
                                                "\n\r\r\n\\\"after an empty line\"\r\n"));
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(readBytes(location.listPath), a + "\r\n" + frames + "\r\n" + b + "\r\n");
  EXPECT_EQ(context.counts.reusedLines, 3);
  EXPECT_EQ(context.counts.analysed, 0);
  EXPECT_EQ(context.counts.files, 2);
}

// A refresh that comes to the same list leaves the old one in place, read-only bit and all; the
// group list likewise. A change is written as before.
TEST_F(Build, UnchangedTreeReplacesNothing) {
  put("a.mp3");
  put("sub\\b.mp3");
  sx::ListBuildJob job;
  job.locations = {location.folder};
  job.groupTitle = "기본검색";
  job.listFolder = dir / "lists\\";
  sx::listBuildStopRequested = false;
  ASSERT_TRUE(sx::runListBuild(job).groupListWritten);
  const std::string list = readBytes(location.listPath), group = dir / "lists\\기본검색.lst";
  ASSERT_TRUE(sx::setFileAttributes(location.listPath, sx::kAttrReadOnly));
  ASSERT_TRUE(sx::setFileAttributes(group, sx::kAttrReadOnly));
  sx::ListBuildSummary s = sx::runListBuild(job);
  ASSERT_TRUE(s.groupListWritten);
  EXPECT_EQ(s.locations[0].counts.reusedFolders, 2);
  EXPECT_EQ(readBytes(location.listPath), list);
  EXPECT_NE(sx::fileAttributes(location.listPath) & sx::kAttrReadOnly, 0u);
  EXPECT_NE(sx::fileAttributes(group) & sx::kAttrReadOnly, 0u);
  EXPECT_EQ(sx::pathKind(location.listPath.substr(0, location.listPath.size() - 3) + "TMP"), 0);
  EXPECT_EQ(sx::pathKind(group + ".TMP"), 0);

  put("sub\\변경");
  put("sub\\c.mp3");
  s = sx::runListBuild(job);
  ASSERT_TRUE(s.groupListWritten);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "sub\\b.mp3", "sub\\c.mp3"}));
  EXPECT_EQ(readBytes(group), readBytes(location.listPath));
  EXPECT_EQ(sx::fileAttributes(location.listPath) & sx::kAttrReadOnly, 0u);
}

TEST_F(Build, FolderWhoseFirstFileIsGoneIsRescanned) {
  put("a.mp3");
  put("b.mp3");
  ASSERT_EQ(build(false), sx::BuildResult::Done);
  std::string first = paths()[0];
  ASSERT_TRUE(sx::removeFile(file(first.substr(location.upperFolder.size()))));
  put("c.mp3");
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths().size(), 2u);
  EXPECT_EQ(context.counts.analysed, 2);
}

TEST_F(Build, StoppedBuildKeepsTheOldList) {
  put("a.mp3");
  put("b.mp3");
  put("sub\\c.mp3");
  ASSERT_EQ(build(false), sx::BuildResult::Done);
  std::string before = readBytes(location.listPath);
  put("변경");
  put("d.mp3");
  int entries = 0;
  context.stopRequested = [&] { return ++entries >= 2; };
  EXPECT_EQ(build(), sx::BuildResult::Stopped);
  EXPECT_EQ(readBytes(location.listPath), before);
  EXPECT_EQ(sx::pathKind(file("변경")), 1);  // kept for the next refresh, which still has to see d.mp3
  EXPECT_EQ(sx::pathKind(location.listPath.substr(0, location.listPath.size() - 3) + "TMP"), 0);
  context.stopRequested = nullptr;
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "b.mp3", "d.mp3", "sub\\c.mp3"}));
  EXPECT_EQ(sx::pathKind(file("변경")), 0);
}

// A first build that is stopped leaves no list at all: a partial one would be taken as the old list
// by the next refresh, which would then copy the half-listed folder and miss its other files.
TEST_F(Build, StoppedFirstBuildLeavesNoListToReuse) {
  for (int i = 0; i < 12; ++i) put("f" + std::to_string(i) + ".mp3");
  int entries = 0;
  context.stopRequested = [&] { return ++entries >= 3; };
  EXPECT_EQ(build(), sx::BuildResult::Stopped);
  EXPECT_EQ(sx::pathKind(location.listPath), 0);
  EXPECT_EQ(sx::pathKind(location.listPath.substr(0, location.listPath.size() - 3) + "TMP"), 0);
  context.stopRequested = nullptr;
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths().size(), 12u);
  EXPECT_EQ(context.counts.reusedFolders, 0);
}

#ifndef _WIN32
// Files with device names are made here on the host; the Windows build would open the device
// itself (the end-to-end tests make them for it).
TEST_F(Build, DeviceNamesAreNeverOpenedButReported) {
  put("CON.mp3");
  put("lpt1.live.mp3");
  put("Aux\\in.mp3");
  put("console.mp3");
  put("nul.txt");  // not a match for the filter: passed over as any other such file
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"console.mp3"}));
  EXPECT_EQ(context.counts.unlisted, 3);
  const std::string logged = readBytes(log.path());
  for (const char* name : {"CON.mp3", "lpt1.live.mp3", "Aux"})
    EXPECT_NE(logged.find(std::string(sx::kLogDeviceName) + ": " + location.upperFolder + name + "\r\n"),
              std::string::npos)
        << name;
  EXPECT_EQ(logged.find("nul.txt"), std::string::npos);
}

// A FIFO among the songs: listed as a file that cannot be read, and the walk goes on.
TEST_F(Build, FifoDoesNotHoldTheWalk) {
  put("a.mp3");
  put("z.mp3");
  std::string host = file("pipe.mp3");
  for (char& c : host)
    if (c == '\\') c = '/';
  ASSERT_EQ(mkfifo(host.c_str(), 0644), 0);
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths(), listedPaths({"a.mp3", "pipe.mp3", "z.mp3"}));
}
#endif

TEST_F(Build, ReadOnlyListIsReplacedAndAMissingFolderIsNotWritten) {
  put("a.mp3");
  ASSERT_EQ(build(false), sx::BuildResult::Done);
  ASSERT_TRUE(sx::setFileAttributes(location.listPath, sx::kAttrReadOnly));
  put("변경");
  put("b.mp3");
  ASSERT_EQ(build(), sx::BuildResult::Done);
  EXPECT_EQ(paths().size(), 2u);
  ASSERT_TRUE(sx::setFileAttributes(location.listPath, sx::kAttrReadOnly));
  ASSERT_EQ(sx::buildList(context, location, false, false), sx::BuildResult::Done);  // written directly
  EXPECT_EQ(paths().size(), 2u);

  sx::ListLocation nowhere = location;
  nowhere.listPath = dir / "missing\\X.LST";
  EXPECT_EQ(sx::buildList(context, nowhere, true, true), sx::BuildResult::NotWritten);
}

TEST_F(Build, WholeRefreshJoinsTheGroupList) {
  sx::ListLocation other;
  sx::createFolder(dir / "other");
  ASSERT_TRUE(sx::locationListFile(dir / "other\\*.*", dir / "lists\\", &other));
  put("a.mp3");
  ASSERT_TRUE(writeBytes(other.folder + "x.txt", "x"));
  const std::string room(sx::kMaxListedPath + 1 - location.folder.size(), 'L');
  put(room);  // too long, whatever the filter

  sx::ListBuildJob job;
  job.locations = {location.folder, other.folder + "*.*"};
  job.groupTitle = "기본검색";
  job.listFolder = dir / "lists\\";
  std::vector<std::string> shown;
  job.progress = [&](const sx::ListBuildProgress& p) { shown.push_back(sx::progressText(p)); };
  sx::listBuildStopRequested = false;
  sx::ListBuildSummary s = sx::runListBuild(job);
  ASSERT_EQ(s.locations.size(), 2u);
  EXPECT_EQ(s.locations[0].result, sx::BuildResult::Done);
  EXPECT_EQ(s.locations[1].counts.files, 1);
  EXPECT_FALSE(s.stopped);
  EXPECT_TRUE(s.errorLogWritten);
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(s.groupListPath, dir / "lists\\기본검색.lst");
  ASSERT_TRUE(s.groupListWritten);
  std::string first = readBytes(location.listPath), second = readBytes(other.listPath);
  EXPECT_EQ(readBytes(s.groupListPath), first + second);
  EXPECT_EQ(sx::pathKind(s.groupListPath + ".TMP"), 0);
  EXPECT_NE(std::find(shown.begin(), shown.end(), location.upperFolder + " (0)"), shown.end());

  // Unselected locations are not built, but their lists still go into the group list.
  put("변경");
  put("b.mp3");
  job.selected = {false, true};
  s = sx::runListBuild(job);
  EXPECT_FALSE(s.locations[0].built);
  EXPECT_EQ(readBytes(location.listPath), first);
  EXPECT_FALSE(s.errorLogWritten);  // the log was started afresh and nothing was too long
  EXPECT_EQ(readBytes(s.groupListPath), first + second);

  // A stopped build leaves the lists and the group list as they were.
  job.selected.clear();
  job.stopAfterFiles = 1;
  s = sx::runListBuild(job);
  EXPECT_TRUE(s.stopped);
  EXPECT_FALSE(s.groupListWritten);
  EXPECT_EQ(readBytes(location.listPath), first);
  EXPECT_EQ(readBytes(dir / "lists\\기본검색.lst"), first + second);
  sx::listBuildStopRequested = false;

  job.stopAfterFiles = 0;
  job.groupTitle = "..\\x";
  s = sx::runListBuild(job);
  EXPECT_TRUE(s.groupListPath.empty());
  EXPECT_EQ(s.problems.size(), 1u);
}

// Another process holding the folder's build lock: the build says so and touches nothing.
TEST_F(Build, SecondBuildOfTheFolderDoesNothing) {
  put("a.mp3");
  ASSERT_TRUE(writeBytes(log.path(), "an earlier build's log"));
  sx::ListBuildJob job;
  job.locations = {location.folder};
  job.groupTitle = "G";
  job.listFolder = dir / "lists\\";
  sx::FileLock other;
  ASSERT_TRUE(other.tryLock(job.listFolder + std::string(sx::kBuildLockName)));
  sx::listBuildStopRequested = false;
  sx::ListBuildSummary s = sx::runListBuild(job);
  EXPECT_TRUE(s.busy);
  EXPECT_EQ(s.problems, std::vector<std::string>{sx::kMsgListBeingBuilt});
  EXPECT_FALSE(s.groupListWritten);
  EXPECT_EQ(sx::pathKind(location.listPath), 0);
  EXPECT_EQ(readBytes(log.path()), "an earlier build's log");
  other.unlock();
  s = sx::runListBuild(job);
  EXPECT_FALSE(s.busy);
  EXPECT_TRUE(s.groupListWritten);
  EXPECT_EQ(paths(), listedPaths({"a.mp3"}));
}

// An unplugged drive or an offline share: the location keeps its old list, the group list keeps
// its lines, and the end message and the error log name it. A second location is built as usual.
TEST_F(Build, OfflineLocationKeepsItsOldList) {
  put("a.mp3");
  put("sub\\b.mp3");
  sx::ListLocation other;
  sx::createFolder(dir / "other");
  ASSERT_TRUE(sx::locationListFile(dir / "other\\", dir / "lists\\", &other));
  ASSERT_TRUE(writeBytes(other.folder + "x.mp3", "x"));
  sx::ListBuildJob job;
  job.locations = {location.folder, other.folder, "Q:\\never\\mounted\\"};
  job.groupTitle = "G";
  job.listFolder = dir / "lists\\";
  sx::listBuildStopRequested = false;
  sx::ListBuildSummary s = sx::runListBuild(job);
  ASSERT_EQ(s.locations[2].result, sx::BuildResult::Offline);
  const std::string list = readBytes(location.listPath), group = readBytes(s.groupListPath);
  ASSERT_EQ(group, list + readBytes(other.listPath));

  ASSERT_TRUE(sx::moveFile(dir / "music", dir / "unplugged"));
  ASSERT_TRUE(writeBytes(dir / "other\\y.mp3", "y"));
  for (bool rebuild : {false, true}) {
    job.rebuild = rebuild;
    s = sx::runListBuild(job);
    EXPECT_EQ(s.locations[0].result, sx::BuildResult::Offline) << rebuild;
    EXPECT_EQ(s.locations[1].result, sx::BuildResult::Done) << rebuild;
    EXPECT_EQ(readBytes(location.listPath), list) << rebuild;
    EXPECT_EQ(sx::pathKind(location.listPath.substr(0, location.listPath.size() - 3) + "TMP"), 0);
    ASSERT_TRUE(s.groupListWritten);
    EXPECT_EQ(readBytes(s.groupListPath), list + readBytes(other.listPath)) << rebuild;
    ASSERT_EQ(s.problems.size(), 2u);
    EXPECT_NE(s.problems[0].find(location.folder), std::string::npos);
    EXPECT_NE(s.problems[1].find("Q:\\never\\mounted\\"), std::string::npos);
    EXPECT_TRUE(s.errorLogWritten);
    const std::string logged = readBytes(log.path());
    EXPECT_NE(logged.find(std::string(sx::kLogOffline) + ": " + location.folder + "\r\n"), std::string::npos);
    EXPECT_EQ(logged.find(sx::kErrorLogHeader), std::string::npos);  // that header is about long paths
  }
  EXPECT_NE(readBytes(other.listPath).find("y.mp3"), std::string::npos);
}

TEST_F(Build, StarterSetsTheRunningFlagBeforeTheThread) {
  put("a.mp3");
  sx::ListBuildJob job;
  job.locations = {location.folder};
  job.groupTitle = "G";
  job.listFolder = dir / "lists\\";
  std::atomic<bool> secondTried{false};
  bool runningInside = false;
  ASSERT_TRUE(sx::startListBuild(job, [&](const sx::ListBuildSummary&) {
    runningInside = sx::listBuildRunning;
    while (!secondTried) std::this_thread::yield();  // still running while the second start is tried
  }));
  EXPECT_TRUE(sx::listBuildRunning);
  EXPECT_FALSE(sx::startListBuild(job));  // one build at a time
  secondTried = true;
  sx::waitForListBuild();
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(sx::listBuildRunning);
  EXPECT_EQ(paths(), listedPaths({"a.mp3"}));
}

}  // namespace
