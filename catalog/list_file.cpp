#include "catalog/list_file.h"

#include <cstring>
#include <new>

#include "catalog/locations.h"
#include "core/codings.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/strings.h"
#include "media/id3.h"

namespace sx {

const char* const kContinuationFrames[kFrameCount] = {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON",
                                                      "TRCK", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"};

// ---- names ----

std::string listFileName(std::string_view folder, std::string_view filter) {
  std::string text;
  text.reserve(folder.size() + filter.size());
  text.append(folder).append(filter);
  toUpperAscii(text.data(), text.size());
  char name[16];
  formatText(name, "%08X.LST", crc32(text.data(), text.size(), 0xFFFFFFFFu));
  return name;
}

bool locationListFile(std::string_view location, std::string_view listFolder, ListLocation* out) {
  Location parsed = parseLocation(location);
  if (parsed.folder.empty()) return false;
  ListLocation l;
  l.folder = parsed.folder;
  l.upperFolder = parsed.folder;
  toUpperAscii(l.upperFolder.data(), l.upperFolder.size());
  l.filter = parsed.filter;
  l.listPath = std::string(listFolder) + listFileName(parsed.folder, parsed.filter);
  if (out) *out = std::move(l);
  return true;
}

// ---- writing ----

namespace {

enum class TextRule { Plain, Comment, Genre };

// Bounded line output; a text that would not fit marks the line as failed.
class LineOut {
 public:
  LineOut(char* out, size_t size) : out_(out), size_(size) {}
  void put(char c) {
    if (used_ + 1 < size_) out_[used_++] = c;
    else failed_ = true;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  // A quoted text, sanitised and cut at a character boundary to cap bytes.
  void quoted(std::string_view text, size_t cap, TextRule rule = TextRule::Plain) {
    if (rule == TextRule::Genre && !text.empty() && text[0] == '(') {
      long close = findChar(text, ')');
      if (close >= 0) text.remove_prefix(static_cast<size_t>(close) + 1);
    }
    put('"');
    size_t written = 0;
    for (size_t i = 0; i < text.size();) {
      if (rule == TextRule::Comment && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        if (written + 2 > cap) break;
        put("\\n");
        written += 2;
        i += 2;
        continue;
      }
      size_t n = charLength(text, i);
      // A lead byte without a proper trail byte (none, a control byte or a quote behind it)
      // becomes a blank: left alone it would pair with the closing quote.
      if (n == 2 && static_cast<unsigned char>(text[i + 1]) < 0x41) n = 1;
      if (written + n > cap) break;
      if (n == 2) {
        put(text.substr(i, 2));
      } else {
        unsigned char c = static_cast<unsigned char>(text[i]);
        put(c < 32 || c >= 0x80 ? ' ' : c == '"' ? '\'' : static_cast<char>(c));
      }
      written += n;
      i += n;
    }
    put('"');
  }
  void number(int value) {
    char digits[16];
    formatText(digits, "%d", value);
    put(digits);
  }
  size_t finish() {
    put("\r\n");
    if (failed_) return 0;
    out_[used_] = 0;
    return used_;
  }

 private:
  char* out_;
  size_t size_;
  size_t used_ = 0;
  bool failed_ = false;
};

bool listablePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxListedPath) return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) < 32 || c == '"') return false;
  return true;
}

}  // namespace

size_t formatMainLine(const MainLine& line, char* out, size_t size) {
  if (!out || size == 0 || !listablePath(line.path)) return 0;
  LineOut o(out, size);
  o.put('"');
  o.put(line.path);
  o.put('"');
  if (!line.pathOnly) {
    for (std::string_view text : {line.title, line.artist, line.album, line.year, line.comment}) {
      o.put(' ');
      o.quoted(text, kMainTextCap);
    }
    o.put(' ');
    o.number(line.track);
    o.put(" -2 ");
    o.quoted(line.genre, kMainTextCap);
    o.put(' ');
    o.quoted(line.summary, kMainTextCap);
    if (line.hasPlayTime) {
      o.put(' ');
      o.quoted(line.playTime, kPlayTimeCap);
    }
  }
  return o.finish();
}

size_t formatContinuationLine(const std::string_view (&frames)[kFrameCount], char* out, size_t size) {
  if (!out || size == 0) return 0;
  LineOut o(out, size);
  o.put('\\');
  for (int i = 0; i < kFrameCount; ++i) {
    if (i > 0) o.put(' ');
    if (i == kCommentFrame) o.quoted(frames[i], kCommentFrameCap, TextRule::Comment);
    else o.quoted(frames[i], kFrameTextCap, i == kGenreFrame ? TextRule::Genre : TextRule::Plain);
  }
  return o.finish();
}

bool ListWriter::open(std::string_view path) {
  close();
  failed_ = false;
  used_ = 0;
  if (!buffer_) buffer_ = makeCountedBlock<char>(kSize);
  if (!buffer_) return false;
  return file_.open(path, File::Mode::Write);
}

bool ListWriter::flushBuffer() {
  if (used_ == 0) return true;
  if (!file_.writeAll(std::string_view(buffer_.get(), used_))) failed_ = true;
  used_ = 0;
  return !failed_;
}

bool ListWriter::write(std::string_view bytes) {
  if (!file_.isOpen() || failed_) return false;
  if (used_ + bytes.size() > kSize && !flushBuffer()) return false;
  if (bytes.size() > kSize) {
    if (!file_.writeAll(bytes)) failed_ = true;
    return !failed_;
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool ListWriter::close() {
  if (!file_.isOpen()) return !failed_;
  flushBuffer();
  if (!file_.close()) failed_ = true;
  return !failed_;
}

// ---- reading ----

namespace {

// Reads the field at p into out (size bytes) and moves p past it and the blanks behind it.
void takeField(const char*& p, char* out, size_t size) {
  out[0] = 0;
  if (*p) scanFields(p, "%s", ScanArg(out, size));
  p = skipFields(p, 1);
}

}  // namespace

void parseMainLine(const char* line, CatalogueEntry& e) {
  e.section = false;
  e.hasFrames = false;
  e.hasPlayTime = false;
  e.track = 0;
  e.genreIndex = -1;
  for (char* text : {e.title, e.artist, e.album, e.year, e.comment, e.genre, e.summary, e.playTime}) text[0] = 0;
  for (auto& f : e.frames) f[0] = 0;
  e.commentFrame[0] = 0;
  const char* p = line;
  takeField(p, e.path, sizeof e.path);
  e.pathOnly = *p == 0;
  if (e.pathOnly) return;
  for (char* text : {e.title, e.artist, e.album, e.year, e.comment}) takeField(p, text, CatalogueEntry::kFieldSize);
  e.track = parseNumber(p);
  p = skipFields(p, 1);
  int marker = parseNumber(p);
  p = skipFields(p, 1);
  if (marker != -2) {
    // The older layout: the genre by its number, no summary and no play time.
    e.genreIndex = marker;
    copyText(e.genre, genreName(marker));
    return;
  }
  takeField(p, e.genre, sizeof e.genre);
  takeField(p, e.summary, sizeof e.summary);
  if (*p) {
    e.hasPlayTime = true;
    takeField(p, e.playTime, sizeof e.playTime);
  }
}

void parseContinuationLine(const char* line, CatalogueEntry& e) {
  e.hasFrames = true;
  const char* p = *line == '\\' ? line + 1 : line;
  for (int i = 0; i < kFrameCount; ++i) {
    if (i == kCommentFrame) takeField(p, e.commentFrame, sizeof e.commentFrame);
    else takeField(p, e.frames[i], sizeof e.frames[i]);
  }
}

std::unique_ptr<CatalogueReader> CatalogueReader::open(std::string_view path) {
  File file;
  if (!file.open(path, File::Mode::Read)) return nullptr;
  std::unique_ptr<ByteSource> source(new (std::nothrow) FileSource(std::move(file)));
  if (!source) return nullptr;
  return create(std::move(source));
}

std::unique_ptr<CatalogueReader> CatalogueReader::create(std::unique_ptr<ByteSource> source, size_t bufferSize) {
  std::unique_ptr<CatalogueReader> r(new (std::nothrow) CatalogueReader());
  if (!r) return nullptr;
  r->lines_ = LineReader::create(std::move(source), bufferSize);
  r->first_ = makeCountedBlock<char>(kContinuationLineLimit + 1);
  r->second_ = makeCountedBlock<char>(kContinuationLineLimit + 1);
  CountedBlock<char> entry = makeCountedBlock<char>(sizeof(CatalogueEntry));
  if (!r->lines_ || !r->first_ || !r->second_ || !entry) return nullptr;
  r->entry_ = CountedBlock<CatalogueEntry>(new (entry.release()) CatalogueEntry);
  r->current_ = r->first_.get();
  r->ahead_ = r->second_.get();
  return r;
}

bool CatalogueReader::readLine(char* out) { return lines_->next(out, kContinuationLineLimit + 1); }

bool CatalogueReader::next() {
  continuation_ = {};
  parsed_ = false;
  for (;;) {
    if (pending_) {
      std::swap(current_, ahead_);
      pending_ = false;
    } else if (!readLine(current_)) {
      return false;
    }
    main_ = current_;
    if (main_.empty() || main_[0] == '\\') continue;  // a continuation without its main line
    section_ = main_.size() >= 2 && main_.front() == '[' && main_.back() == ']';
    if (section_) {
      copyText(entry_->path, main_.substr(1, main_.size() - 2));
      pathRead_ = true;
      return true;
    }
    if (readLine(ahead_)) {
      if (ahead_[0] == '\\') continuation_ = ahead_;
      else pending_ = true;
    }
    pathRead_ = false;
    return true;
  }
}

const char* CatalogueReader::path() const {
  if (!pathRead_ && !section_) {
    const char* p = current_;
    takeField(p, entry_->path, sizeof entry_->path);
  }
  pathRead_ = true;
  return entry_->path;
}

const CatalogueEntry& CatalogueReader::entry() {
  if (parsed_) return *entry_;
  parsed_ = true;
  if (section_) {
    std::string name(entry_->path);
    parseMainLine("", *entry_);
    copyText(entry_->path, name);
    entry_->section = true;
    return *entry_;
  }
  parseMainLine(current_, *entry_);
  if (!continuation_.empty()) parseContinuationLine(ahead_, *entry_);
  return *entry_;
}

}  // namespace sx
