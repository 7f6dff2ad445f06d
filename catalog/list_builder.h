// The refresh: walks a location's folder tree and writes its catalogue list (reusing the lines of
// unchanged folders from the previous list), then joins the group's lists into the group list.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/list_file.h"
#include "core/fs_result.h"

namespace sx {

// One build at a time. The starter sets listBuildRunning before the thread exists; the thread
// clears it as its last act. The stop request is polled after every directory entry.
extern std::atomic<bool> listBuildRunning;
extern std::atomic<bool> listBuildStopRequested;

constexpr std::string_view kChangedMarker = "변경";            // one-shot: rescan this folder once
constexpr std::string_view kOftenChangedMarker = "자주변경.TXT";  // rescan this folder every time
constexpr std::string_view kErrorLogName = "MakeListErr.log";
// Held by the build of a list folder, so that a second program (or the console tool) on the same
// settings file does not write the same lists at the same time.
constexpr std::string_view kBuildLockName = "MakeList.lck";
extern const char* const kMsgListBeingBuilt;
constexpr std::string_view kRecycledFolder = "RECYCLED";
extern const char* const kErrorLogHeader;

// ---- deleting and replacing list files that a search may hold open ----

// The retry decision, apart from the system so that it can be tested.
class FileRetry {
 public:
  virtual ~FileRetry() = default;
  // Whether a call on path that failed with error failed because another program holds the file open.
  virtual bool sharingViolation(std::string_view path, unsigned long error) = 0;
  // Waits one retry interval.
  virtual void pause() = 0;
  // Retries before giving up.
  virtual int attempts() const { return 500; }
};
// 10 ms pauses; only the Windows build ever sees a sharing violation.
FileRetry& systemFileRetry();

enum class RetryResult { Done, Failed, Stopped };
// Runs op (a deletion or replacement of path) until it succeeds. A failure is retried only when
// retry calls it a sharing violation, at most retry.attempts() times and not once stop() answers true.
RetryResult retryOnSharing(const std::function<FsResult()>& op, std::string_view path, FileRetry& retry,
                           const std::function<bool()>& stop);

// Clears the read-only attribute of a file of ours before it is replaced or deleted.
void makeWritable(std::string_view path);

// ---- reusing the previous list ----

struct ReuseDecision {
  bool reuse = false;
  bool removeChangedMarker = false;
};
// A "변경" marker forces a rescan and is used up; otherwise the folder is reused when its first
// listed file still exists and it has no "자주변경.TXT".
ReuseDecision decideReuse(bool firstFileExists, bool hasOftenChanged, bool hasChanged);

// What the decisions look at on the disk.
class ReuseProbe {
 public:
  virtual ~ReuseProbe() = default;
  virtual bool exists(std::string_view path) = 0;
  virtual bool remove(std::string_view path) = 0;
};
ReuseProbe& systemReuseProbe();

// The decision is taken once per folder per build, at the first line met for it, and kept for the
// rest of the build: a depth-first walk lists a folder in several runs when its files come before
// and after a sub-folder, and every run must be treated alike.
// "변경" markers are used up only when the new list is in place: a stopped build keeps the old
// list, so it must keep the markers that list has not seen either.
class ReuseDecisions {
 public:
  explicit ReuseDecisions(ReuseProbe& probe) : probe_(probe) {}
  // listedFolder: the folder as the list writes it (a key ignoring ASCII case); realFolder: where
  // it is on the disk; firstFile: the real path of the line's file.
  bool reuse(std::string_view listedFolder, std::string_view realFolder, std::string_view firstFile);
  // True when the folder was decided and reused.
  bool wasReused(std::string_view listedFolder) const;
  int reusedFolders() const;
  // A "변경" marker to delete once the build has succeeded.
  void useUpMarker(std::string_view path) { markers_.emplace_back(path); }
  const std::vector<std::string>& markers() const { return markers_; }
  void removeMarkers();

 private:
  static std::string key(std::string_view folder);
  ReuseProbe& probe_;
  std::map<std::string, bool> decided_;
  std::vector<std::string> markers_;
};

// ---- one location ----

struct ListBuildProgress {
  enum class Stage { CopyingOld, Folder, GroupList };
  Stage stage = Stage::Folder;
  std::string_view path;  // the old list being copied, the folder entered, the group list
  int files = 0;          // files counted so far in this location
};
// The status control's text: "%s 이전 목록 파일 복사중..." or "%s (%d)".
std::string progressText(const ListBuildProgress& progress);

struct ListCounts {
  int files = 0;          // listed or reused
  int analysed = 0;       // read and written anew
  int reusedLines = 0;    // lines copied from the previous list
  int reusedFolders = 0;
  int tooLong = 0;        // written to the error log
  int unlisted = 0;       // names that cannot be reached or are device names: in the error log too
};

// "MakeListErr.log": the header (about paths too long) goes in with the first such entry; the
// other entries say on their own line what kept a location or a file out of the lists.
class ErrorLog {
 public:
  explicit ErrorLog(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // Deletes it (the start of every build).
  void reset();
  // A path too long to list.
  void add(std::string_view folder, std::string_view name);
  // reason + ": " + folder + name.
  void note(std::string_view reason, std::string_view folder, std::string_view name);
  bool written() const { return written_; }

 private:
  void append(bool withHeader, const std::string& entry);
  std::string path_;
  bool written_ = false;
  bool headed_ = false;
};
constexpr std::string_view kLogOffline = "폴더(또는 드라이브)가 없어서 이전 목록을 그대로 둔 위치";
constexpr std::string_view kLogDeviceName = "장치 이름(CON, NUL, AUX, PRN, COM1, LPT1 ...)이라 열지 않은 파일(폴더)";
constexpr std::string_view kLogNameLost = "한글 코드(CP949)로 쓸 수 없는 이름이라 목록에 넣지 못한 파일(폴더)";

struct ListBuildContext {
  std::function<bool()> stopRequested;                     // null: never
  std::function<void(const ListBuildProgress&)> progress;  // null: not shown
  std::function<void(std::string_view folder)> connectShare;
  std::function<void(int files)> fileCounted;  // after each file counted
  FileRetry* retry = nullptr;                  // null: systemFileRetry()
  ReuseProbe* probe = nullptr;                 // null: systemReuseProbe()
  ErrorLog* errorLog = nullptr;
  bool skipRecycled = false;  // FindRecycleFolderFg is 0
  ListCounts counts;          // of the last buildList
};

enum class BuildResult { NotWritten = -1, Stopped = 0, Done = 1, Offline = 2 };
// Writes one location's list. A threaded build, and an incremental one beside an existing list,
// makes the new list beside it (extension "TMP") and puts it in place only after a complete walk
// (a list that comes out the same leaves the old file in place, and no "TMP" is made); otherwise
// (a CD read) the list is written directly. Stopped: the old list is kept. NotWritten: the list (or its
// temporary file) could not be created, written or put in place; the old list is kept.
BuildResult buildList(ListBuildContext& context, const ListLocation& location, bool threaded, bool incremental);

// ---- a whole refresh ----

struct ListBuildJob {
  std::vector<std::string> locations;  // every location of the group, in its order
  std::vector<bool> selected;          // which of them to build (missing entries: selected)
  bool rebuild = false;                // "새로작성": no reuse of previous lists
  std::string groupTitle;
  std::string listFolder;  // the executable's folder, with its "\"
  bool skipRecycled = false;
  int stopAfterFiles = 0;  // when > 0, the build asks itself to stop after so many files (tests, the console tool)
  std::function<void(const ListBuildProgress&)> progress;
  std::function<void(std::string_view folder)> connectShare;
  FileRetry* retry = nullptr;
};

struct LocationOutcome {
  std::string location;
  std::string listPath;  // empty when the location names no folder
  BuildResult result = BuildResult::NotWritten;
  bool built = false;  // selected and reached
  ListCounts counts;
};

struct ListBuildSummary {
  std::vector<LocationOutcome> locations;
  bool stopped = false;
  bool busy = false;  // another process builds the lists of this folder: nothing was done
  std::string groupListPath;  // empty when the title cannot name a file
  bool groupListWritten = false;
  bool errorLogWritten = false;  // the shell opens it in Notepad (command 33) unless stopped
  std::vector<std::string> problems;  // Korean texts for the user, one per location or list skipped
};

// The build itself, on the calling thread (the thread body; tests call it directly). It holds the
// folder's build lock throughout; when another process has it, nothing is touched.
ListBuildSummary runListBuild(const ListBuildJob& job);
// Sets listBuildRunning, clears listBuildStopRequested and starts the build thread; finished
// (when given) gets the summary on that thread before listBuildRunning is cleared. False when a
// build runs already or no thread could be started.
bool startListBuild(ListBuildJob job, std::function<void(const ListBuildSummary&)> finished = {});
// Waits until the build thread has ended (the exit, the console tool).
void waitForListBuild();

// The group list's path: listFolder + title + ".lst"; empty for a title that cannot name a file.
std::string groupListPath(std::string_view listFolder, std::string_view title);

}  // namespace sx
