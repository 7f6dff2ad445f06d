// Catalogue list files: their names, the line writer and the one bounded line reader that every
// reader of these files uses (search, CD catalogues, share lists, the server).
//
// A list is CP949 text with CR LF line ends and no header. A main line per file:
//   "path" "title" "artist" "album" "year" "comment" track -2 "genre" "summary" ["play time"]
// or only "path" for a file that is not analysed; an MP3 file with a version 2 tag is followed by
// a continuation line: "\" and twelve quoted frame texts. "[name]" lines name a CD in a merged
// CD catalogue.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/fsys.h"
#include "core/line_reader.h"
#include "core/memory.h"

namespace sx {

// ---- limits ----
// The reader keeps main lines of up to kMainLineLimit bytes and continuation lines of up to
// kContinuationLineLimit bytes (line ends not counted). The writer caps its texts so that no line
// it writes is longer, so a list read back and copied by a later refresh never loses a field.
constexpr size_t kMainLineLimit = 1040;
constexpr size_t kContinuationLineLimit = 52340;
constexpr size_t kMaxListedPath = 259;    // folder path + name of 260 bytes or more is never listed
constexpr size_t kMainTextCap = 100;      // each text of a main line (RealMedia fields may be longer)
constexpr size_t kPlayTimeCap = 15;
constexpr size_t kFrameTextCap = 259;     // each frame but COMM, as read with a 260-byte limit
constexpr size_t kCommentReadSize = 50000;
constexpr int kFrameCount = 12;
// COMM gets what the line has left after the other eleven frames at their longest.
constexpr size_t kCommentFrameCap =
    kContinuationLineLimit - (1 + 2 * kFrameCount + (kFrameCount - 1) + (kFrameCount - 1) * kFrameTextCap);

// Longest lines the writer makes, without CR LF.
constexpr size_t kLongestMainLine = (2 + kMaxListedPath) + 5 * (3 + kMainTextCap) + (1 + 11) + 3 +
                                    2 * (3 + kMainTextCap) + (3 + kPlayTimeCap);
constexpr size_t kLongestContinuationLine =
    1 + 2 * kFrameCount + (kFrameCount - 1) + (kFrameCount - 1) * kFrameTextCap + kCommentFrameCap;
static_assert(kLongestMainLine <= kMainLineLimit);
static_assert(kLongestContinuationLine <= kContinuationLineLimit);

// A buffer for any line the writer makes, line end and NUL included.
constexpr size_t kLineBufferSize = kContinuationLineLimit + 3;

// Frames of the continuation line, in their order.
extern const char* const kContinuationFrames[kFrameCount];
constexpr int kCommentFrame = 4;  // COMM
constexpr int kGenreFrame = 5;    // TCON

// ---- names ----

struct ListLocation {
  std::string folder;       // as configured, with its trailing "\" (the walk uses it)
  std::string upperFolder;  // a to z upper-cased: what the list's lines begin with
  std::string filter;       // "*.mp3" when none was given
  std::string listPath;     // listFolder + "%08X.LST"
};
// "%08X.LST" of the CRC-32 register (all bits set at the start, no final inversion) over folder +
// filter with the letters a to z upper-cased (the trail byte of a pair is left as it is).
std::string listFileName(std::string_view folder, std::string_view filter);
// Splits the location and names its list in listFolder (which ends with "\" or is empty). False
// when the location has no folder.
bool locationListFile(std::string_view location, std::string_view listFolder, ListLocation* out);

// ---- writing ----

struct MainLine {
  std::string_view path;
  bool pathOnly = true;  // only the path is written
  std::string_view title, artist, album, year, comment;
  int track = 0;
  std::string_view genre, summary;
  bool hasPlayTime = false;  // RealMedia lines carry an empty one
  std::string_view playTime;
};

// Writes the line and its CR LF into out (size bytes; kLineBufferSize is always enough) and
// returns its length, or 0 when the path cannot be listed: empty, longer than 259 bytes, or
// holding a double quote or a byte below 32 (which no Windows name holds). Texts get bytes below
// 32 as blanks and double quotes as single quotes and are cut at a character boundary to their
// caps; the path is written as it is.
size_t formatMainLine(const MainLine& line, char* out, size_t size);
// The continuation line of the twelve frame texts (kContinuationFrames order) with its CR LF.
// Besides the text rules above, in COMM every CR LF becomes the two characters "\n" and in TCON a
// leading "(" up to and including the first ")" is removed.
size_t formatContinuationLine(const std::string_view (&frames)[kFrameCount], char* out, size_t size);

// Buffered output of a list file.
class ListWriter {
 public:
  ListWriter() = default;
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;
  ~ListWriter() { close(); }

  // Creates or truncates path.
  bool open(std::string_view path);
  // Like open, but path is made only once the output differs from the file same (or ends before
  // it does): a refresh that would write the same list again then writes and replaces nothing.
  // False when same cannot be read or memory is short.
  bool openUnlessSame(std::string_view path, std::string_view same);
  bool isOpen() const { return file_.isOpen() || deferred_; }
  bool write(std::string_view bytes);
  // Writes what is buffered and closes; false when any write failed.
  bool close();
  // After close: the output was the file given to openUnlessSame byte for byte; nothing was made.
  bool unchanged() const { return unchanged_; }

 private:
  bool flushBuffer();
  // Whether bytes are what same holds next.
  bool matchesSame(std::string_view bytes);
  // Makes the file after all, beginning with the bytes that matched.
  bool materialise();

  static constexpr size_t kSize = 262144;
  File file_;
  CountedBlock<char> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
  std::string path_;
  File same_;
  CountedBlock<char> compare_;
  int64_t matched_ = 0, compareStart_ = 0;
  size_t compareLength_ = 0;
  bool deferred_ = false, unchanged_ = false;
};

// ---- reading ----

struct CatalogueEntry {
  static constexpr size_t kFieldSize = kMainLineLimit + 1;
  static constexpr size_t kCommentSize = kContinuationLineLimit + 1;

  bool section = false;   // a "[name]" line: the name is in path
  bool pathOnly = false;  // nothing followed the path
  char path[kFieldSize];
  char title[kFieldSize], artist[kFieldSize], album[kFieldSize], year[kFieldSize], comment[kFieldSize];
  int track = 0;
  int genreIndex = -1;  // the older layout's genre number; -1 when the line has the marker
  char genre[kFieldSize], summary[kFieldSize];
  bool hasPlayTime = false;
  char playTime[kFieldSize];
  bool hasFrames = false;  // a continuation line followed
  // The frame text of index i of kContinuationFrames.
  const char* frame(int i) const { return i == kCommentFrame ? commentFrame : frames[i]; }

  char frames[kFrameCount][kFieldSize];  // the COMM slot is unused
  char commentFrame[kCommentSize];
};

// Parses a main line into entry (its frames emptied).
void parseMainLine(const char* line, CatalogueEntry& entry);
// Parses a continuation line (starting with "\") into the entry's frames.
void parseContinuationLine(const char* line, CatalogueEntry& entry);

// For passing over entries without reading them line by line: from `from` (a line start in
// bytes) to stop, the start of the last main line (a line starting with none of CR, LF, NUL, "\"
// and "[") before stop, of the main line after limit of them, or of the last one before a line
// starting with "[", whichever comes first; from when there is none. *mains gets the main lines
// before it. Every entry before it ends before it, each line whole.
size_t lastWholeEntry(std::string_view bytes, size_t from, size_t stop, long long limit, long long* mains);

class CatalogueReader {
 public:
  // Null when the file cannot be opened or memory is short.
  static std::unique_ptr<CatalogueReader> open(std::string_view path);
  static std::unique_ptr<CatalogueReader> create(std::unique_ptr<ByteSource> source,
                                                 size_t bufferSize = LineReader::kBufferSize);
  // Reads from source as if new, keeping the buffers.
  void restart(std::unique_ptr<ByteSource> source);

  // The next main line with its continuation line, or the next section line; empty lines and
  // continuation lines without a main line are passed over. False at the end.
  bool next();
  bool isSection() const { return section_; }
  // The lines as read, without their ends; the continuation is empty when there was none.
  std::string_view mainLine() const { return main_; }
  std::string_view continuationLine() const { return continuation_; }
  // Field 1 (a section's name), read when first asked for.
  const char* path() const;
  // Every field of the current entry, parsed on the first call for it.
  const CatalogueEntry& entry();
  bool failed() const { return lines_->failed(); }

  // Passes over at most limit whole entries (a main line and its continuation line) lying in
  // the read buffer before the one holding offset firstHit(buffered bytes) (npos: none), and
  // over empty lines and stray continuation lines among them; stops before a line starting with
  // "[" and wherever a line is not whole in the buffer. Returns the main lines passed over; the
  // entries after them come from next() as if nothing had been passed.
  template <class F>
  long long skipEntries(F firstHit, long long limit) {
    if (limit <= 0) return 0;
    std::string_view bytes = lines_->buffered();
    size_t hit = firstHit(bytes);
    size_t at = 0;
    long long passed = 0;
    if (pending_) {
      // The main line read ahead, and its continuation line at the start of the buffer.
      std::string_view ahead(ahead_);
      if (!ahead.empty()) {
        size_t length = 0, next = 0;
        if (ahead[0] == '[' || firstHit(ahead) != std::string_view::npos || !lines_->bufferedLine(0, &length, &next))
          return 0;
        if (length > 0 && bytes[0] == '\\') {
          if (hit < next) return 0;
          at = next;
        }
        passed = 1;
      }
      pending_ = false;  // an empty line read ahead is passed over as next() would
    }
    if (passed < limit && hit > at) {
      // The entries wholly before the hit, counted in one pass; the last is left to the loop.
      long long counted = 0;
      at = lastWholeEntry(bytes, at, hit < bytes.size() ? hit : bytes.size(), limit - passed, &counted);
      passed += counted;
    }
    size_t length = 0, next = 0;
    bool known = false;  // length and next describe the line at at
    while (passed < limit) {
      if (!known && !lines_->bufferedLine(at, &length, &next)) break;
      known = false;
      char first = length ? bytes[at] : 0;
      if (first == 0 || first == '\\') {
        at = next;
        continue;
      }
      if (first == '[') break;
      size_t followLength = 0, follow = 0;
      if (!lines_->bufferedLine(next, &followLength, &follow)) break;
      size_t end = next;
      if (followLength > 0 && bytes[next] == '\\') {
        end = follow;
      } else {
        length = followLength;  // the next main line is already measured
        known = true;
      }
      if (hit < end) break;
      at = end;
      next = follow;
      ++passed;
    }
    lines_->passBuffered(at);
    return passed;
  }

 private:
  CatalogueReader() = default;
  bool readLine(char* out);

  std::unique_ptr<LineReader> lines_;
  CountedBlock<char> first_, second_;
  char* current_ = nullptr;  // holds main_
  char* ahead_ = nullptr;    // holds the continuation, or the next line read ahead
  bool pending_ = false;     // ahead_ holds a line not yet handed out
  std::string_view main_, continuation_;
  bool section_ = false, parsed_ = false;
  mutable bool pathRead_ = false;
  CountedBlock<CatalogueEntry> entry_;
};

}  // namespace sx
