/*
 * Names, lists and checks catalogue files, and merges one disc's list into a merged catalogue. The
 * merge reads both sources through WholeLines and writes a temporary file through CheckedWriter.
 * Only when that file is complete does it take the merged catalogue's place, and the disc's own
 * file is deleted last. mergeCdCatalogue uses the names as given, so checkCatalogueTitle is a
 * separate step for its caller.
 */
#include "catalog/cd_catalogues.h"

#include <memory>

#include "catalog/list_builder.h"
#include "core/cp949.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/strings.h"

namespace sx {

// ---- names ----

std::string cataloguePath(std::string_view folder, std::string_view name, std::string_view extension) {
  std::string path(folder);
  path.append(name).append(extension);
  return path;
}

std::vector<std::string> catalogueNames(std::string_view folder, std::string_view extension) {
  std::vector<std::string> names;
  listFolder(folder, [&](const FolderEntry& e) {
    const std::string& name = e.name;
    // The size must be strictly greater, so a file called just ".cdl" does not yield an empty
    // name.
    if (!e.isFolder && !isDeviceName(name) && name.size() > extension.size() &&
        equalsNoCase(std::string_view(name).substr(name.size() - extension.size()), extension))
      names.push_back(name.substr(0, name.size() - extension.size()));
    return true;
  });
  return names;
}

// ---- the title check ----

TitleProblem checkCatalogueTitle(std::string& title, std::string_view folder) {
  // The caller's string is changed even when the title is then refused.
  title = std::string(trimmed(title));
  if (title.empty()) return TitleProblem::Empty;
  if (containsAnyOf(title, "\\/:*?\"<>|") || hasControlByte(title)) return TitleProblem::Characters;
  if (isDeviceName(title)) return TitleProblem::DeviceName;
  // The extensions ".cds" and ".bak" are as long as ".cdl", so this one test fits all three paths.
  // With a folder of 200 bytes, a title of 55 just passes.
  if (folder.size() + title.size() + kCdCatalogueExtension.size() > kCatalogueMaxPath) return TitleProblem::TooLong;
  return TitleProblem::None;
}

const char* titleProblemText(TitleProblem problem, const char* emptyMessage) {
  switch (problem) {
    case TitleProblem::None: return "";
    // Both a null and an empty emptyMessage fall back to the standard text.
    case TitleProblem::Empty: return emptyMessage && *emptyMessage ? emptyMessage : kMsgEnterTitle;
    case TitleProblem::Characters: return kMsgTitleChars;
    case TitleProblem::DeviceName: return kMsgTitleDevice;
    case TitleProblem::TooLong: return kMsgTitleTooLong;
  }
  return "";
}

// ---- merging ----

namespace {

// Whole lines of any length, without their ends (CR, LF, CR LF or LF CR); empty lines are
// passed over.
class WholeLines {
 public:
  bool open(std::string_view path) { return file_.open(path, File::Mode::Read).ok(); }
  bool next(std::string& line) {
    line.clear();
    for (;;) {
      // A last line without a line end is still delivered. A read error ends the lines in the same
      // way, so callers must ask failed() after their loop.
      if (position_ == end_ && !fill()) return !line.empty();
      const char c = buffer_[position_];
      if (c != '\r' && c != '\n') {
        line.push_back(c);
        ++position_;
        continue;
      }
      ++position_;
      // Two different end bytes form one line end, while two equal ones are two. The pair may
      // straddle two buffer loads, hence the fill, and c is a copy because the fill overwrites the
      // buffer.
      if ((position_ < end_ || fill()) && (buffer_[position_] == '\r' || buffer_[position_] == '\n') &&
          buffer_[position_] != c)
        ++position_;
      if (!line.empty()) return true;
    }
  }
  bool failed() const { return failed_; }
  void close() { file_.close(); }

 private:
  bool fill() {
    if (ended_) return false;
    const long n = file_.read(buffer_, sizeof buffer_);
    if (n <= 0) {
      failed_ = n < 0;
      ended_ = true;
      return false;
    }
    position_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }

  File file_;
  char buffer_[65536];
  size_t position_ = 0, end_ = 0;
  bool ended_ = false, failed_ = false;
};

// Lines with CR LF; a failed write is remembered and the finish fails.
class CheckedWriter {
 public:
  bool open(std::string_view path) { return file_.open(path, File::Mode::Write).ok(); }
  void line(std::string_view text) {
    buffer_.append(text).append("\r\n");
    if (buffer_.size() >= kFlushSize) flush();
  }
  // Writes the rest, forces it to the disk and closes: true only when every step succeeded.
  bool finish() {
    flush();
    if (!failed_ && !file_.flush()) failed_ = true;
    // The close runs even after an earlier failure, so the file can be removed afterwards.
    if (!file_.close()) failed_ = true;
    return !failed_;
  }

 private:
  static constexpr size_t kFlushSize = 65536;
  void flush() {
    // After a failure nothing more is written, but the buffer is still emptied so that it does not
    // grow with the remaining lines.
    if (!failed_ && !buffer_.empty() && !file_.writeAll(buffer_)) failed_ = true;
    buffer_.clear();
  }

  File file_;
  std::string buffer_;
  bool failed_ = false;
};

// Nothing is trimmed, so a blank after the "]" makes it an ordinary line.
bool isSectionLine(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

std::string openMessage(std::string_view path) { return "'" + std::string(path) + "' 파일이 열리지 않습니다"; }

MergeOutcome failure(MergeOutcome out, MergeResult result, std::string message) {
  out.result = result;
  out.message = std::move(message);
  return out;
}

}  // namespace

MergeOutcome mergeCdCatalogue(std::string_view folder, std::string_view disc, std::string_view merged,
                              const ReplaceQuestion& ask) {
  MergeOutcome out;
  out.disc = std::string(disc);
  const std::string cdPath = cataloguePath(folder, disc, kCdCatalogueExtension);
  const std::string mergedPath = cataloguePath(folder, merged, kMergedCatalogueExtension);
  const std::string temporary = cataloguePath(folder, merged, kMergeTemporaryExtension);
  const std::string section = "[" + std::string(disc) + "]";
  const std::string notWritten =
      formatString(1024, "%s 파일을 쓸 수 없어서 %s 시디목록을 합치지 못했습니다", mergedPath, std::string(disc));

  // Each reader contains a 64 KB buffer, so both are kept on the heap instead of the stack.
  auto cd = std::make_unique<WholeLines>();
  if (!cd->open(cdPath)) return failure(out, MergeResult::CdUnreadable, openMessage(cdPath));
  const bool exists = pathKindOf(mergedPath) == PathKind::File;
  auto old = std::make_unique<WholeLines>();
  // An existing catalogue that cannot be opened must end the merge; carrying on as if it were new
  // would drop its other discs.
  if (exists && !old->open(mergedPath)) return failure(out, MergeResult::NotWritten, openMessage(mergedPath));
  makeWritable(temporary);
  CheckedWriter bak;
  if (!bak.open(temporary)) return failure(out, MergeResult::NotWritten, notWritten);
  // Used while the temporary file is open: finish closes it first, because Windows may refuse to
  // delete an open file.
  auto abandon = [&](MergeResult result, std::string message) {
    bak.finish();
    removeFile(temporary);
    return failure(out, result, std::move(message));
  };

  MergeResult result = exists ? MergeResult::Appended : MergeResult::Created;
  std::string line, following;  // following: the section line after a replaced one
  if (exists) {
    while (old->next(line)) {
      // The comparison is exact, case included. Without a question function the answer counts as
      // No.
      if (line == section) {
        if (!ask || !ask(disc, merged)) return abandon(MergeResult::Declined, "");
        result = MergeResult::Replaced;
        // Skips the old section's lines. The next section's header has been read by then and
        // cannot be read again, so it is kept in following. Merging B into [A] [B] [C] stops at
        // [C]; if B was last, following stays empty.
        while (old->next(line))
          if (isSectionLine(line)) {
            following = line;
            break;
          }
        break;
      }
      bak.line(line);
    }
  }
  // When the disc was not found, the loop above has copied everything, so the section lands at the
  // end.
  bak.line(section);
  while (cd->next(line)) bak.line(line);
  if (!following.empty()) {
    bak.line(following);
    while (old->next(line)) bak.line(line);
  }
  // These checks must come before the replacement, since a read error looks like the end of the
  // file and would leave a shortened catalogue.
  if (cd->failed()) return abandon(MergeResult::CdUnreadable, openMessage(cdPath));
  if (old->failed()) return abandon(MergeResult::NotWritten, openMessage(mergedPath));
  // Both sources are closed first, as an open handle can keep Windows from replacing or deleting a
  // file.
  cd->close();
  old->close();
  if (!bak.finish()) {
    removeFile(temporary);
    return failure(out, MergeResult::NotWritten, notWritten);
  }
  makeWritable(mergedPath);
  if (!replaceFile(temporary, mergedPath)) {
    removeFile(temporary);
    return failure(out, MergeResult::NotWritten, notWritten);
  }
  // The merged catalogue is in place from here on, so a failed delete leaves the disc listed twice
  // but loses nothing.
  makeWritable(cdPath);
  if (!removeFile(cdPath))
    return failure(out, MergeResult::CdNotRemoved,
                   formatString(1024, "%s 은(는) %s에 합쳐졌지만 지우지 못했습니다. 같은 목록이 두 번 검색됩니다",
                                cdPath, mergedPath));
  out.result = result;
  return out;
}

}  // namespace sx
