#include "catalog/list_builder.h"

#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "catalog/list_lines.h"
#include "catalog/locations.h"
#include "core/cp949.h"
#include "core/files.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/strings.h"
#include "core/wildcard.h"
#include "media/byte_reader.h"
#include "media/id3.h"
#include "media/mpeg.h"

namespace sx {

std::atomic<bool> listBuildRunning{false};
std::atomic<bool> listBuildStopRequested{false};

const char* const kErrorLogHeader =
    "파일명이 너무 길어서 처리하지 못한 파일목록입니다.\r\n"
    "폴더이름과 파일명은 공백 포함 최대 259 Byte이어야 합니다.\r\n"
    "한글은 1자에 2Byte이고 영어는 1자에 1Byte입니다.\r\n"
    "아래의 파일은 폴더명이나 파일명을 줄이시기 바랍니다.\r\n\r\n";

const char* const kMsgListBeingBuilt = "다른 곳에서 목록 파일을 만들고 있습니다. 끝난 뒤에 다시 새로고침하세요";

// ---- retries ----

RetryResult retryOnSharing(const std::function<FsResult()>& op, std::string_view path, FileRetry& retry,
                           const std::function<bool()>& stop) {
  for (int attempt = 0;; ++attempt) {
    const FsResult done = op();
    if (done) return RetryResult::Done;
    if (!retry.sharingViolation(path, done.error()) || attempt >= retry.attempts()) return RetryResult::Failed;
    if (stop && stop()) return RetryResult::Stopped;
    retry.pause();
  }
}

void makeWritable(std::string_view path) {
  uint32_t attributes = fileAttributes(path);
  if (attributes == kAttrInvalid || (attributes & kAttrFolder) || !(attributes & kAttrReadOnly)) return;
  attributes &= ~kAttrReadOnly;
  setFileAttributes(path, attributes ? attributes : kAttrNormal);
}

// ---- reuse ----

ReuseDecision decideReuse(bool firstFileExists, bool hasOftenChanged, bool hasChanged) {
  ReuseDecision d;
  if (hasChanged) {
    d.removeChangedMarker = true;
    return d;
  }
  d.reuse = firstFileExists && !hasOftenChanged;
  return d;
}

namespace {
class SystemReuseProbe final : public ReuseProbe {
 public:
  bool exists(std::string_view path) override { return pathKindOf(path) != PathKind::Absent; }
  bool remove(std::string_view path) override {
    makeWritable(path);
    return removeFile(path).ok();
  }
};
}  // namespace

ReuseProbe& systemReuseProbe() {
  static SystemReuseProbe probe;
  return probe;
}

std::string ReuseDecisions::key(std::string_view folder) {
  std::string k(folder);
  toUpperAscii(k.data(), k.size());
  return k;
}

bool ReuseDecisions::reuse(std::string_view listedFolder, std::string_view realFolder, std::string_view firstFile) {
  std::string k = key(listedFolder);
  auto found = decided_.find(k);
  if (found != decided_.end()) return found->second;
  std::string changed = std::string(realFolder) + std::string(kChangedMarker);
  bool hasChanged = probe_.exists(changed);
  // The file and the other marker only matter without a "변경".
  bool exists = !hasChanged && probe_.exists(firstFile);
  bool often = !hasChanged && exists && probe_.exists(std::string(realFolder) + std::string(kOftenChangedMarker));
  ReuseDecision d = decideReuse(exists, often, hasChanged);
  if (d.removeChangedMarker) useUpMarker(changed);
  decided_.emplace(std::move(k), d.reuse);
  return d.reuse;
}

bool ReuseDecisions::wasReused(std::string_view listedFolder) const {
  auto found = decided_.find(key(listedFolder));
  return found != decided_.end() && found->second;
}

void ReuseDecisions::removeMarkers() {
  for (const std::string& marker : markers_) probe_.remove(marker);
  markers_.clear();
}

int ReuseDecisions::reusedFolders() const {
  int n = 0;
  for (const auto& [folder, reused] : decided_) n += reused ? 1 : 0;
  return n;
}

// ---- progress and the error log ----

std::string progressText(const ListBuildProgress& progress) {
  std::string path(progress.path);
  switch (progress.stage) {
    case ListBuildProgress::Stage::CopyingOld: return formatString(1024, "%s 이전 목록 파일 복사중...", path);
    case ListBuildProgress::Stage::Folder: return formatString(1024, "%s (%d)", path, progress.files);
    case ListBuildProgress::Stage::GroupList: break;
  }
  return path;
}

void ErrorLog::reset() {
  makeWritable(path_);
  removeFile(path_);
  written_ = headed_ = false;
}

void ErrorLog::append(bool withHeader, const std::string& entry) {
  File file;
  if (!file.open(path_, File::Mode::Append)) return;
  if (withHeader && !headed_) file.writeAll(kErrorLogHeader);
  headed_ = headed_ || withHeader;
  written_ = true;
  file.writeAll(entry);
}

void ErrorLog::add(std::string_view folder, std::string_view name) {
  std::string entry(folder);
  append(true, entry.append(name).append("\r\n"));
}

void ErrorLog::note(std::string_view reason, std::string_view folder, std::string_view name) {
  std::string entry(reason);
  append(false, entry.append(": ").append(folder).append(name).append("\r\n"));
}

// ---- the walk ----

namespace {

constexpr size_t kPathLimit = kMaxListedPath + 1;  // 260: a path this long is not listed
constexpr size_t kPathCapacity = kPathLimit + 16;

// The one work area of a location's build, on the heap: the walk's paths, a line, frame texts.
struct WorkArea {
  char real[kPathCapacity];    // the path on the disk
  char listed[kPathCapacity];  // the same with the location's folder upper-cased
  char line[kLineBufferSize];
  char frames[kFrameCount][kFrameTextCap + 1];
  char comment[kCommentReadSize];
  char summary[64];
  char playTime[32];
  Id3v1Fields v1;
  RealMediaInfo realMedia;
};

bool hasExtension(std::string_view name, std::string_view ext) {
  return equalsNoCase(extensionPart(std::string(name).c_str()), ext);
}

// A play time rounded to whole seconds (no overflow: an int of hundredths rounds to at most
// 21474836 seconds).
void roundedPlayTime(char* out, size_t size, int hundredths) {
  int seconds = hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0);
  formatPlayTime(out, size, seconds * 100, false);
}

class Walker {
 public:
  Walker(ListBuildContext& context, const ListLocation& location, ListWriter& out, WorkArea& work,
         ReuseDecisions& reuse)
      : c_(context), location_(location), out_(out), w_(work), reuse_(reuse) {}

  bool stopped() const { return stopped_; }
  bool writeFailed() const { return writeFailed_; }
  bool rootUnreadable() const { return rootUnreadable_; }

  void walkRoot() {
    const std::string& folder = location_.folder;
    if (folder.size() + 4 >= kPathLimit) {
      if (c_.errorLog) c_.errorLog->add(location_.upperFolder, "");
      ++c_.counts.tooLong;
      return;
    }
    copyText(w_.real, folder);
    copyText(w_.listed, location_.upperFolder);
    rootUnreadable_ = !walk(folder.size());
  }

 private:
  bool stopNow() {
    if (!stopped_ && c_.stopRequested && c_.stopRequested()) stopped_ = true;
    return stopped_;
  }

  void setName(size_t length, std::string_view name) {
    copyBytes(w_.real + length, sizeof w_.real - length, name.data(), name.size());
    copyBytes(w_.listed + length, sizeof w_.listed - length, name.data(), name.size());
    w_.real[length + name.size()] = 0;
    w_.listed[length + name.size()] = 0;
  }

  // w_.real and w_.listed hold the folder (length bytes, ending with "\"). False when the folder
  // cannot be read.
  bool walk(size_t length) {
    std::string listedFolder(w_.listed, length);
    if (c_.progress) {
      ListBuildProgress p;
      p.stage = ListBuildProgress::Stage::Folder;
      p.path = listedFolder;
      p.files = c_.counts.files;
      c_.progress(p);
    }
    bool decided = false, reused = false;
    std::string folder(w_.real, length);
    return listFolderNames(folder, [&](const FolderEntry& e) {
      const std::string& name = e.name;
      if (e.nameLost) {
        // Neither listed (no program could open the path) nor passed over without a word.
        bool wanted = e.isFolder || location_.filter == kAllFilesFilter || matchWildcard(name, location_.filter);
        if (wanted && !(e.attributes & kAttrReparsePoint)) unlisted(listedFolder, name, kLogNameLost);
        return !stopNow();
      }
      if (isDeviceName(name)) {
        // Opened, it would be the device (a read from CON waits for the keyboard).
        if (e.isFolder || location_.filter == kAllFilesFilter || matchWildcard(name, location_.filter))
          unlisted(listedFolder, name, kLogDeviceName);
        return !stopNow();
      }
      if (e.isFolder) {
        bool skip = (e.attributes & kAttrReparsePoint) || (c_.skipRecycled && equalsNoCase(name, kRecycledFolder));
        if (!skip && length + name.size() + 4 >= kPathLimit) {
          if (c_.errorLog) c_.errorLog->add(listedFolder, name);
          ++c_.counts.tooLong;
        } else if (!skip) {
          setName(length, name);
          setName(length + name.size(), "\\");
          walk(length + name.size() + 1);
          w_.real[length] = w_.listed[length] = 0;
        }
        return !stopNow();
      }
      if (length + name.size() >= kPathLimit) {
        if (c_.errorLog) c_.errorLog->add(listedFolder, name);
        ++c_.counts.tooLong;
        return !stopNow();
      }
      if (name == kChangedMarker) {
        // One dropped in after this folder was copied must wait for the next refresh.
        if (!reuse_.wasReused(listedFolder)) {
          setName(length, name);
          reuse_.useUpMarker(w_.real);
          w_.real[length] = w_.listed[length] = 0;
        }
        return !stopNow();
      }
      if (location_.filter != kAllFilesFilter && !matchWildcard(name, location_.filter)) return !stopNow();
      if (!decided) {
        decided = true;
        reused = reuse_.wasReused(listedFolder);
      }
      ++c_.counts.files;
      if (!reused) {
        setName(length, name);
        writeFile(name);
        w_.real[length] = w_.listed[length] = 0;
      }
      if (c_.fileCounted) c_.fileCounted(c_.counts.files);
      return !stopNow();
    }).ok();
  }

  void unlisted(const std::string& folder, std::string_view name, std::string_view reason) {
    if (c_.errorLog) c_.errorLog->note(reason, folder, name);
    ++c_.counts.unlisted;
  }

  void put(size_t length) {
    if (length == 0) return;
    if (!out_.write(std::string_view(w_.line, length))) writeFailed_ = true;
  }

  // Analyses the file at w_.real and writes its lines under the name w_.listed.
  void writeFile(std::string_view name) {
    MainLine m;
    m.path = w_.listed;
    bool mp3 = isMp3Name(name);
    Id3v2Tag tag;
    if (mp3) {
      w_.v1 = Id3v1Fields();
      w_.summary[0] = w_.playTime[0] = 0;
      FileReader in;
      if (in.open(w_.real)) {
        unsigned char head[kId3HeaderSize];
        in.readAt(0, head, sizeof head);  // kept by the reader for the tag and audio readers
        readId3v1(in, w_.v1);
        loadId3v2(in, tag);
        AudioInfo audio = analyseMp3(in);
        audioSummary(w_.summary, sizeof w_.summary, audio.bitRate, audio.sampleRate, audio.stereo);
        if (audio.duration > 0) {
          roundedPlayTime(w_.playTime, sizeof w_.playTime, audio.duration);
          m.hasPlayTime = true;
          m.playTime = w_.playTime;
        }
      }
      m.pathOnly = false;
      m.title = w_.v1.title;
      m.artist = w_.v1.artist;
      m.album = w_.v1.album;
      m.year = w_.v1.year;
      m.comment = w_.v1.comment;
      m.track = w_.v1.track;
      m.genre = genreName(w_.v1.genre);
      m.summary = w_.summary;
    } else if (hasExtension(name, "rm") && readRealMedia(w_.real, w_.realMedia)) {
      const RealMediaInfo& rm = w_.realMedia;
      m.pathOnly = false;
      m.title = rm.title;
      m.artist = rm.author;
      m.album = rm.copyright;
      m.comment = rm.abstract;
      m.genre = rm.keywords;
      m.summary = rm.audience;
      m.hasPlayTime = true;
    }
    size_t n = formatMainLine(m, w_.line, sizeof w_.line);
    if (n == 0) return;  // a name no Windows file has (a quote or a control byte): not listable
    put(n);
    ++c_.counts.analysed;
    if (!mp3 || tag.empty()) return;
    std::string_view frames[kFrameCount];
    for (int i = 0; i < kFrameCount; ++i) {
      char* text = i == kCommentFrame ? w_.comment : w_.frames[i];
      size_t size = i == kCommentFrame ? sizeof w_.comment : sizeof w_.frames[i];
      frames[i] = std::string_view(text, frameText(tag, kContinuationFrames[i], text, size));
    }
    put(formatContinuationLine(frames, w_.line, sizeof w_.line));
  }

  ListBuildContext& c_;
  const ListLocation& location_;
  ListWriter& out_;
  WorkArea& w_;
  ReuseDecisions& reuse_;
  bool stopped_ = false;
  bool writeFailed_ = false;
  bool rootUnreadable_ = false;
};

// The real path of a listed one: the location's upper-cased folder back in its own case.
std::string realPathOf(const ListLocation& location, std::string_view listed) {
  const std::string& upper = location.upperFolder;
  if (listed.size() >= upper.size() && compareNoCase(listed.substr(0, upper.size()), upper) == 0)
    return location.folder + std::string(listed.substr(upper.size()));
  return std::string(listed);
}

// Field 1 of a main line, as the reader's field scanner takes it: blanks skipped, then a quoted
// text up to its closing quote (or the end), or else up to the next blank.
std::string_view listedPathOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string_view path;
  if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
    size_t close = line.find(line[i], i + 1);
    path = line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
  } else {
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    path = line.substr(i, end - i);
  }
  return path.substr(0, boundaryLength(path, kMainLineLimit));
}

// Position of the last "\" that is a character of its own (not the second byte of a pair), or
// npos. Searched from the back: the bytes of 0x80 and up just before a candidate say whether it
// ends a pair, as every byte below 0x80 ends a character.
size_t lastBackslash(std::string_view path) {
  size_t at = path.rfind('\\');
  while (at != std::string_view::npos) {
    size_t leads = 0;
    while (leads < at && isLeadByte(static_cast<unsigned char>(path[at - 1 - leads]))) ++leads;
    if (leads % 2 == 0) return at;
    at = at == 0 ? std::string_view::npos : path.rfind('\\', at - 1);
  }
  return at;
}

// Copies the lines of the folders that are reused from the old list; false when stopped. A plain
// line copy: only the path of each main line is looked at, and a continuation line (the one
// directly after its main line) goes with it. Lines are split as the catalogue reader splits
// them and written with CR LF.
bool copyReusable(ListBuildContext& c, const ListLocation& location, ListWriter& out, ReuseDecisions& reuse,
                  bool* writeFailed) {
  if (c.progress) {
    ListBuildProgress p;
    p.stage = ListBuildProgress::Stage::CopyingOld;
    p.path = location.listPath;
    c.progress(p);
  }
  File file;
  if (!file.open(location.listPath, File::Mode::Read)) return true;
  std::unique_ptr<ByteSource> source(new (std::nothrow) FileSource(std::move(file)));
  std::unique_ptr<BlockLines> old = BlockLines::create(std::move(source), kContinuationLineLimit);
  if (!old) return true;
  std::string previous;
  bool reused = false;
  bool afterMain = false, mainCopied = false;
  auto copy = [&](std::string_view line) {
    if (!out.write(line) || !out.write("\r\n")) *writeFailed = true;
    ++c.counts.reusedLines;
  };
  std::string_view line;
  while (old->next(line)) {
    bool continuation = !line.empty() && line[0] == '\\';
    bool followsMain = afterMain;
    afterMain = false;
    if (continuation) {
      if (followsMain && mainCopied) copy(line);
      continue;  // one without its main line is passed over
    }
    if (line.empty() || (line.size() >= 2 && line.front() == '[' && line.back() == ']')) continue;
    afterMain = true;
    mainCopied = false;
    std::string_view path = listedPathOf(line);
    size_t slash = lastBackslash(path);
    if (slash == std::string_view::npos) continue;
    std::string_view folder = path.substr(0, slash + 1);
    if (folder != previous) {
      previous = std::string(folder);
      reused = reuse.reuse(folder, realPathOf(location, folder), realPathOf(location, path));
    }
    if (!reused) continue;
    mainCopied = true;
    copy(line);
    if (c.stopRequested && c.stopRequested()) return false;
  }
  return true;
}

// "%08X.LST" becomes "%08X.TMP".
std::string temporaryPathOf(std::string_view listPath) {
  std::string path(listPath);
  if (path.size() >= 4 && equalsNoCase(std::string_view(path).substr(path.size() - 4), ".LST")) {
    path.replace(path.size() - 3, 3, "TMP");
    return path;
  }
  return path + ".TMP";
}

}  // namespace

BuildResult buildList(ListBuildContext& c, const ListLocation& location, bool threaded, bool incremental) {
  c.counts = ListCounts();
  FileRetry& retry = c.retry ? *c.retry : systemFileRetry();
  ReuseProbe& probe = c.probe ? *c.probe : systemReuseProbe();
  auto stop = [&] { return c.stopRequested && c.stopRequested(); };

  bool oldExists = pathKindOf(location.listPath) == PathKind::File;
  // The old list stays readable while the new one is made; it is also the source of the copy. A
  // threaded build goes through the temporary file even without an old list, so that a list under
  // its own name is always whole: a stopped or killed first build must not leave a partial list
  // that the next refresh would take as the old one and reuse.
  bool useTemporary = threaded || (oldExists && incremental);
  std::string target = useTemporary ? temporaryPathOf(location.listPath) : location.listPath;
  // A missing folder is an unplugged drive or an offline share far more often than a folder that
  // is gone for good: its old list stays.
  if (c.connectShare) c.connectShare(location.folder);
  if (pathKindOf(location.folder) != PathKind::Folder) return BuildResult::Offline;
  makeWritable(target);
  ListWriter out;
  void* block = allocCounted(sizeof(WorkArea));
  CountedBlock<WorkArea> work(block ? new (block) WorkArea : nullptr);
  // Beside an old list the new one is made only once it differs: an unchanged tree writes nothing.
  bool opened = useTemporary && oldExists ? out.openUnlessSame(target, location.listPath) || out.open(target)
                                          : out.open(target);
  if (!work || !opened) return BuildResult::NotWritten;

  ReuseDecisions reuse(probe);
  bool writeFailed = false;
  bool complete = true;
  if (incremental && oldExists) complete = copyReusable(c, location, out, reuse, &writeFailed);
  c.counts.reusedFolders = reuse.reusedFolders();
  Walker walker(c, location, out, *work, reuse);
  if (complete) {
    walker.walkRoot();
    complete = !walker.stopped();
  }
  bool written = out.close() && !writeFailed && !walker.writeFailed();
  if (walker.rootUnreadable()) {
    removeFile(target);  // nothing of it was read
    return BuildResult::Offline;
  }

  if (!useTemporary) {
    if (!written) return BuildResult::NotWritten;
    if (!complete) return BuildResult::Stopped;
    reuse.removeMarkers();
    return BuildResult::Done;
  }
  if (!complete || !written) {
    removeFile(target);
    return complete ? BuildResult::NotWritten : BuildResult::Stopped;
  }
  if (out.unchanged()) {
    removeFile(target);  // one left by an earlier run that was cut off
    reuse.removeMarkers();
    return BuildResult::Done;
  }
  makeWritable(location.listPath);
  RetryResult r = retryOnSharing([&] { return replaceFile(target, location.listPath); }, location.listPath, retry, stop);
  if (r == RetryResult::Done) {
    reuse.removeMarkers();
    return BuildResult::Done;
  }
  removeFile(target);
  return r == RetryResult::Stopped ? BuildResult::Stopped : BuildResult::NotWritten;
}

// ---- the whole refresh ----

std::string groupListPath(std::string_view listFolder, std::string_view title) {
  std::string checked;
  if (checkGroupTitle(title, &checked) != LocationResult::Ok || checked != title) return std::string();
  return std::string(listFolder) + checked + ".lst";
}

namespace {

// Joins the lists of every location into the group list through a temporary file.
// Done, Failed (nothing changed), or Stopped while waiting for the old list.
RetryResult writeGroupList(const std::vector<LocationOutcome>& outcomes, const std::string& path, FileRetry& retry) {
  std::string temporary = path + ".TMP";
  makeWritable(temporary);
  // A group list that would come out the same is left as it is.
  ListWriter out;
  if (!(pathKindOf(path) == PathKind::File && out.openUnlessSame(temporary, path)) && !out.open(temporary))
    return RetryResult::Failed;
  constexpr size_t kPiece = 262144;
  CountedBlock<char> piece = makeCountedBlock<char>(kPiece);
  bool ok = piece != nullptr;
  for (const LocationOutcome& o : outcomes) {
    if (!ok) break;
    if (o.listPath.empty() || pathKindOf(o.listPath) != PathKind::File) continue;  // a missing list adds nothing
    File in;
    ok = in.open(o.listPath, File::Mode::Read).ok();
    for (long n; ok && (n = in.read(piece.get(), kPiece)) != 0;) ok = n > 0 && out.write(std::string_view(piece.get(), static_cast<size_t>(n)));
  }
  if (!out.close() || !ok) {
    removeFile(temporary);
    return RetryResult::Failed;
  }
  if (out.unchanged()) {
    removeFile(temporary);  // one left by an earlier run that was cut off
    return RetryResult::Done;
  }
  makeWritable(path);
  RetryResult r = retryOnSharing([&] { return replaceFile(temporary, path); }, path, retry,
                                 [] { return listBuildStopRequested.load(); });
  if (r != RetryResult::Done) removeFile(temporary);
  return r;
}

}  // namespace

ListBuildSummary runListBuild(const ListBuildJob& job) {
  ListBuildSummary summary;
  FileLock lock;
  if (!lock.tryLock(job.listFolder + std::string(kBuildLockName))) {
    summary.busy = true;
    summary.problems.push_back(kMsgListBeingBuilt);
    return summary;
  }
  ErrorLog errorLog(job.listFolder + std::string(kErrorLogName));
  errorLog.reset();
  FileRetry& retry = job.retry ? *job.retry : systemFileRetry();

  ListBuildContext c;
  c.stopRequested = [] { return listBuildStopRequested.load(); };
  c.progress = job.progress;
  c.connectShare = job.connectShare;
  c.retry = &retry;
  c.errorLog = &errorLog;
  c.skipRecycled = job.skipRecycled;
  int total = 0;
  c.fileCounted = [&](int) {
    if (job.stopAfterFiles > 0 && ++total >= job.stopAfterFiles) listBuildStopRequested = true;
  };

  for (size_t i = 0; i < job.locations.size(); ++i) {
    LocationOutcome o;
    o.location = job.locations[i];
    ListLocation l;
    bool named = locationListFile(o.location, job.listFolder, &l);
    if (named) o.listPath = l.listPath;
    bool selected = i >= job.selected.size() || job.selected[i];
    if (selected && !summary.stopped && !listBuildStopRequested) {
      if (!named) {
        summary.problems.push_back(
            formatString(1024, "'%s' 위치에 폴더가 없어서 건너뛰었습니다", shownText(o.location)));
      } else {
        o.built = true;
        o.result = buildList(c, l, true, !job.rebuild);
        o.counts = c.counts;
        if (o.result == BuildResult::Stopped) summary.stopped = true;
        if (o.result == BuildResult::Offline) {
          summary.problems.push_back(formatString(
              1024, "'%s' 위치의 폴더(또는 드라이브)가 없어서 이전 목록을 그대로 두었습니다", shownText(o.location)));
          errorLog.note(kLogOffline, l.folder, "");
        }
        if (o.result == BuildResult::NotWritten)
          summary.problems.push_back(
              formatString(1024, "'%s' 위치의 목록 파일 %s 을(를) 쓸 수 없어서 건너뛰었습니다", shownText(o.location),
                           shownText(l.listPath)));
      }
    }
    summary.locations.push_back(std::move(o));
  }
  if (listBuildStopRequested) summary.stopped = true;

  if (!summary.stopped) {
    summary.groupListPath = groupListPath(job.listFolder, job.groupTitle);
    if (summary.groupListPath.empty()) {
      summary.problems.push_back(
          formatString(1024, "'%s' 그룹 이름으로는 그룹 목록 파일을 만들 수 없습니다", shownText(job.groupTitle)));
    } else {
      if (job.progress) {
        ListBuildProgress p;
        p.stage = ListBuildProgress::Stage::GroupList;
        p.path = summary.groupListPath;
        job.progress(p);
      }
      RetryResult r = writeGroupList(summary.locations, summary.groupListPath, retry);
      summary.groupListWritten = r == RetryResult::Done;
      if (r == RetryResult::Stopped) summary.stopped = true;
      if (r == RetryResult::Failed)
        summary.problems.push_back(
            formatString(1024, "그룹 목록 파일 %s 을(를) 쓸 수 없습니다", shownText(summary.groupListPath)));
    }
  }
  summary.errorLogWritten = !summary.stopped && pathKindOf(errorLog.path()) == PathKind::File;
  return summary;
}

namespace {
std::mutex threadLock;
std::thread buildThread;
}  // namespace

bool startListBuild(ListBuildJob job, std::function<void(const ListBuildSummary&)> finished) {
  bool idle = false;
  if (!listBuildRunning.compare_exchange_strong(idle, true)) return false;
  listBuildStopRequested = false;
  std::lock_guard<std::mutex> guard(threadLock);
  if (buildThread.joinable()) buildThread.join();  // the previous build has ended; its thread is returning
  try {
    buildThread = std::thread([job = std::move(job), finished = std::move(finished)] {
      ListBuildSummary summary = runListBuild(job);
      if (finished) finished(summary);
      listBuildRunning = false;
    });
  } catch (...) {  // no thread could be made: nothing runs
    listBuildRunning = false;
    return false;
  }
  return true;
}

void waitForListBuild() {
  std::lock_guard<std::mutex> guard(threadLock);
  if (buildThread.joinable()) buildThread.join();
}

}  // namespace sx
