#include "net/download_transfer.h"

#include <vector>

#include "core/cp949.h"
#include "core/files.h"
#include "core/fsys.h"
#include "core/time_text.h"
#include "net/file_stamp.h"
#include "net/http_checks.h"
#include "net/http_request.h"

namespace sx {

namespace {

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The remote copy is not the one the working file's bytes came from (times in whole seconds
// within 2, as a FAT volume keeps them). Without a Last-Modified nothing tells, so the bytes stay.
bool remoteChanged(const HttpHead& head, std::optional<uint64_t> workingStamp) {
  uint64_t remote = 0;
  if (!workingStamp || !head.hasLastModified || !fileTimeOfCalendar(head.lastModified, remote)) return false;
  // Both times lose their fraction before the comparison: 10.9 s and 12.0 s become 10 and 12 and
  // count as changed, while 10.0 s and 11.9 s count as the same. The larger is the minuend because
  // the values are unsigned and would wrap.
  const uint64_t a = remote / kFileTimePerSecond, b = *workingStamp / kFileTimePerSecond;
  return (a > b ? a - b : b - a) >= 2;
}

}  // namespace

std::string workingFileName(std::string_view target, bool resumable) {
  std::string name(target);
  if (!resumable) return name;
  // The separators are searched along with the dot so that a dot in a folder name is not taken for
  // an extension: "x.mini\song" stops at the backslash and becomes "x.mini\song.mini".
  const size_t dot = target.find_last_of(".\\/");
  if (dot != std::string_view::npos && target[dot] == '.' && equalsNoCase(target.substr(dot + 1), kWorkingExtension))
    return name;
  return name + "." + kWorkingExtension;
}

int64_t contentRangeStart(std::string_view range) {
  if (range.size() < 7 || !equalsNoCase(range.substr(0, 6), "bytes ")) return -1;
  size_t i = 6;
  int64_t start = 0;
  const size_t first = i;
  while (i < range.size() && range[i] >= '0' && range[i] <= '9' && i - first < 18) start = start * 10 + (range[i++] - '0');
  if (i == first || i >= range.size() || range[i] != '-') return -1;
  return start;
}

HeadDecision decideHead(const HttpHead& head, int64_t offset, std::optional<uint64_t> workingStamp, int redirects) {
  // With nothing in the working file there is no older copy to differ from, so the stamp counts
  // only when resuming.
  const bool changed = offset > 0 && remoteChanged(head, workingStamp);
  const int64_t length = head.contentLength;
  if (isRedirect(head.status) && !head.location.empty()) {
    // The count covers redirects already followed, so 0 to 4 pass and the sixth redirect of a run
    // fails with its own 3xx status. A redirect without a Location falls through to the last line
    // and fails too.
    if (redirects < kRedirectLimit) return {HeadAction::Redirect, head.status, 0};
    return {HeadAction::Fail, head.status, 0};
  }
  if (head.status == 200) {
    if (offset == 0) return {HeadAction::WriteFromStart, 200, length};
    // Our servers answer a Range request with 200 and only the remaining bytes; any other 200
    // is the whole file.
    if (head.server.compare(0, sizeof kOwnServerPrefix - 1, kOwnServerPrefix) != 0)
      return {HeadAction::WriteFromStart, 200, length};
    // Appending here would join the bytes of two different copies, so the old ones are given up.
    if (changed) return {HeadAction::RequestFromStart, 200, 0};
    // The length covers only the remaining bytes: offset 300 and length 700 give a total of 1000.
    // A length of 0 stays 0, since adding the offset would turn an unknown total into a false one.
    return {HeadAction::Append, 200, length ? length + offset : 0};
  }
  if (head.status == 206) {
    if (contentRangeStart(head.contentRange) == offset && !changed)
      return {HeadAction::Append, 206, length ? length + offset : 0};
    // Asking again requires an offset above 0, and emptying the file makes it 0. A second
    // unfitting 206 therefore fails instead of repeating the request without end; the 416 case
    // below relies on the same rule.
    if (offset > 0) return {HeadAction::RequestFromStart, 206, 0};
    return {HeadAction::Fail, 206, 0};
  }
  // The working file may hold the whole file already, or more than the remote one now has.
  if (head.status == 416 && offset > 0) return {HeadAction::RequestFromStart, 416, 0};
  return {HeadAction::Fail, head.status, 0};
}

namespace {

// The state of one run; every exit goes through finish.
class Run {
 public:
  Run(DownloadItem& item, DownloadQueue& queue, TransferLink& link, const TransferControl& control)
      : item_(item), queue_(queue), link_(link), control_(control),
        working_(workingFileName(item.target, item.resumable)) {}

  int go() {
    item_.status = kDownloadConnecting;
    int status = openWorkingFile();
    if (status == 0) status = exchange();
    return finish(status);
  }

 private:
  int openWorkingFile() {
    if (!makeFolders(working_)) return kDownloadCannotCreate;
    if (pathKindOf(working_) == PathKind::File) {
      // Bytes already in the file are kept, and their number becomes the offset that the first
      // request asks from.
      if (!file_.open(working_, File::Mode::Append)) return kDownloadCannotCreate;
      offset_ = file_.size();
      if (offset_ < 0) return kDownloadCannotCreate;
      // A stamp tells which remote copy the bytes came from (the last run set it).
      if (offset_ > 0)
        if (auto facts = localFileFacts(working_)) stamp_ = facts->lastWrite;
    } else if (!file_.open(working_, File::Mode::Write)) {
      return kDownloadCannotCreate;
    }
    return 0;
  }

  // The offset and the stamp go together with the bytes: the next request must start at 0, and
  // decideHead must not compare the answer with a stamp whose bytes are gone.
  bool emptyWorkingFile() {
    file_.close();
    offset_ = 0;
    stamp_.reset();
    return static_cast<bool>(file_.open(working_, File::Mode::Write));
  }

  // A pause is not looked at here; it takes effect only in the body loop.
  bool stopped() const { return (control_.stopAll && *control_.stopAll) || item_.cancelRequested; }

  // The head's wait in pieces of one flag look, so that a stop ends a run still connecting.
  class StoppableSource : public ReplySource {
   public:
    explicit StoppableSource(const Run& run) : run_(run) {}
    // With a timeout of 1200 ms and pieces of 500 ms the waits are 500, 500 and 200. Only a
    // timed-out piece is repeated; data, a close or a failure returns at once. A stop also returns
    // as a timeout, which exchange tells apart by asking stopped() again. The unsigned tick
    // difference stays right when the tick counter wraps.
    Received receive(char* buffer, size_t size, uint32_t timeoutMs) override {
      const uint32_t start = run_.link_.ticks();
      for (;;) {
        const uint32_t spent = run_.link_.ticks() - start;
        const uint32_t left = spent < timeoutMs ? timeoutMs - spent : 0;
        Received got = run_.link_.receive(buffer, size, left < run_.control_.waitMs ? left : run_.control_.waitMs);
        if (got.kind != Received::Kind::TimedOut || left <= run_.control_.waitMs || run_.stopped()) return got;
      }
    }
    uint32_t ticks() override { return run_.link_.ticks(); }

   private:
    const Run& run_;
  };

  // Requests until an answer gives a body to receive, then receives it.
  int exchange() {
    std::string address = item_.url;
    // Only redirects are counted. A restart from 0 needs no limit, because it requires an offset
    // above 0 and leaves it at 0, so it happens at most once in a run.
    for (int redirects = 0;;) {
      SplitUrl split = splitUrl(address);
      if (!split.path || split.hostTooLong) return kDownloadBadAddress;
      std::string request;
      if (buildRequest(split.host, split.port, *split.path, offset_, request) != 0) return kDownloadBadAddress;
      link_.close();
      if (!link_.open(split.host, split.port, request)) return stopped() ? kDownloadCancelled : kDownloadNoAnswer;
      // The time of the request stands in until a readable Last-Modified replaces it; each new
      // request sets it afresh, so a redirect's time does not stick to the final file.
      noted_ = currentFileTime();
      HttpHead head;
      std::string bodyStart;
      Received::Kind ended = Received::Kind::Data;
      HttpTimeouts timeouts;
      timeouts.firstWaitMs = control_.firstWaitMs;
      StoppableSource source(*this);
      int read = readHead(source, timeouts, "", head, bodyStart, ended);
      // The stop is tested before the kind of failure, since a wait cut short by it would
      // otherwise be reported as missing data.
      if (read != 0 && stopped()) return kDownloadCancelled;
      if (read == kHttpNotHttp) return kDownloadNotHttp;
      if (read != 0) return kDownloadNoData;
      if (head.hasLastModified) {
        uint64_t modified = 0;
        if (fileTimeOfCalendar(head.lastModified, modified)) noted_ = modified;
      }
      HeadDecision decision = decideHead(head, offset_, stamp_, redirects);
      switch (decision.action) {
        case HeadAction::Redirect:
          ++redirects;
          address = head.location;
          continue;
        case HeadAction::RequestFromStart:
          if (!emptyWorkingFile()) return kDownloadCannotCreate;
          continue;
        case HeadAction::Fail:
          return decision.status;
        case HeadAction::WriteFromStart:
          // The answer is already the whole file, so the old bytes are dropped without a new
          // request; with offset 0 the open file is used as it is.
          if (offset_ > 0 && !emptyWorkingFile()) return kDownloadCannotCreate;
          break;
        case HeadAction::Append:
          break;
      }
      item_.total = decision.total;
      return receive(bodyStart, ended);
    }
  }

  int receive(const std::string& bodyStart, Received::Kind ended) {
    item_.status = kDownloadReceiving;
    queue_.beginReceiving(item_);
    // finish gives the host's count back only when this flag is set, so runs that end before the
    // body leave the count alone.
    receiving_ = true;
    // Counting from the offset makes received_ comparable with the total, which is the length of
    // the whole file.
    received_ = offset_;
    start_ = lastData_ = link_.ticks();
    const int64_t total = item_.total;
    if (!bodyStart.empty())
      if (int status = write(bodyStart.data(), bodyStart.size())) return status;
    // The connection closed while the head was read, so nothing follows bodyStart. Without a
    // length the close marks the end; with one, the count has to match.
    if (ended == Received::Kind::Closed) return total == 0 || received_ == total ? kDownloadComplete : kDownloadConnectionLost;
    if (ended != Received::Kind::Data) return kDownloadConnectionLost;
    std::vector<char> buffer(kTransferChunk);
    for (;;) {
      if (total > 0 && received_ == total) return kDownloadComplete;
      // Cancel comes before pause, so an item with both requests ends as cancelled. The flags are
      // looked at between reads, and waitMs bounds how long a silent connection delays that.
      if ((control_.stopAll && *control_.stopAll) || item_.cancelRequested) return kDownloadCancelled;
      if (item_.pauseRequested) return kDownloadPaused;
      Received got = link_.receive(buffer.data(), buffer.size(), control_.waitMs);
      switch (got.kind) {
        case Received::Kind::Data:
          lastData_ = link_.ticks();
          if (int status = write(buffer.data(), got.count)) return status;
          break;
        case Received::Kind::TimedOut:
          // Single timeouts are normal; only silenceMs without data since the last bytes ends the
          // run.
          if (link_.ticks() - lastData_ >= control_.silenceMs) return kDownloadNoData;
          break;
        case Received::Kind::Closed:
          // With a known length, write ends the run at the last byte, so a close seen here means
          // that bytes are missing.
          return total == 0 ? kDownloadComplete : kDownloadConnectionLost;
        case Received::Kind::Failed:
          return kDownloadConnectionLost;
      }
    }
  }

  // 0 to go on, or the run's end.
  int write(const char* bytes, size_t count) {
    const long written = file_.write(bytes, count);
    if (written < 0) return kDownloadWriteFailed;
    // A short write without an error is taken as a full disk.
    if (static_cast<size_t>(written) < count) return kDownloadDiskFull;
    received_ += written;
    runBytes_ += written;
    const int64_t total = item_.total;
    TransferProgress p = progressOf(received_, total, runBytes_, link_.ticks() - start_);
    item_.progress = p.progress;
    item_.speed = p.speed;
    item_.timeLeft = p.timeLeft;
    // The surplus is already in the file at this point; finish removes the file for this status.
    if (total > 0 && received_ > total) return kDownloadTooLong;
    if (total > 0 && received_ == total) return kDownloadComplete;
    return 0;
  }

  int finish(int status) {
    link_.close();
    if (receiving_) queue_.endReceiving(item_);
    const bool opened = file_.isOpen();
    // The file is closed before it is stamped, renamed or removed by name. A failed close turns a
    // complete download into a write failure, so a file whose last bytes may not have been stored
    // is not moved to the target.
    const bool closed = static_cast<bool>(file_.close());
    if (status == kDownloadComplete && !closed) status = kDownloadWriteFailed;
    if (status == kDownloadComplete) {
      if (noted_) stampFileTimes(working_, noted_);
      // The stamp is set before the rename, so the target appears with its time already on it.
      // When the target itself has the working extension both names are equal and there is nothing
      // to rename.
      if (working_ != item_.target && !replaceFile(working_, item_.target)) status = kDownloadCompleteNotRenamed;
    } else if (opened) {
      // Bytes past the announced length cannot be trusted, and a non-resumable item never
      // leaves a partial file.
      if (!item_.resumable || status == kDownloadTooLong) {
        removeFile(working_);
      } else if (receiving_ && noted_) {
        // The bytes now came from the copy of this answer; a run without an answer leaves the
        // stamp of the one before.
        stampFileTimes(working_, noted_);
      }
    }
    // Stored last, so a window that reads a final status finds the file already renamed, kept or
    // removed.
    item_.status = status;
    return status;
  }

  DownloadItem& item_;
  DownloadQueue& queue_;
  TransferLink& link_;
  const TransferControl& control_;
  const std::string working_;
  File file_;
  int64_t offset_ = 0;
  std::optional<uint64_t> stamp_;
  uint64_t noted_ = 0;  // the server's Last-Modified, else the time of the request
  bool receiving_ = false;
  int64_t received_ = 0;
  int64_t runBytes_ = 0;
  uint32_t start_ = 0;
  uint32_t lastData_ = 0;
};

}  // namespace

int runTransfer(DownloadItem& item, DownloadQueue& queue, TransferLink& link, const TransferControl& control) {
  Run run(item, queue, link, control);
  return run.go();
}

}  // namespace sx
