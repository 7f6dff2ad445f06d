// The scan of one catalogue list: lines read through the bounded reader, fields taken as views
// into the line (nothing is copied or allocated per line), values built only for what the query
// compares. When a query has a word every match must hold, the read buffer is searched for it
// and the entries before the next place it may stand are only counted.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "catalog/search.h"
#include "catalog/search_internal.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/strings.h"
#include "media/id3.h"

namespace sx {

namespace {

constexpr size_t kLabelLimit = 260;
constexpr size_t kFieldLimit = CatalogueEntry::kFieldSize - 1;
constexpr size_t kCommentLimit = CatalogueEntry::kCommentSize - 1;
constexpr int kMainTexts = 8;  // title, artist, album, year, comment, genre, summary, play time
constexpr int kTextGenre = 5, kTextSummary = 6, kTextPlayTime = 7;

bool isFieldBlank(char c) { return c == ' ' || c == '\t'; }
const char* skipFieldBlanks(const char* p) {
  while (isFieldBlank(*p)) ++p;
  return p;
}

// The field at p as the catalogue reader takes it (a quoted field to its closing quote or the end
// of the line, another to the next blank), cut like the reader's buffers; p moves past it and the
// blanks behind it.
std::string_view nextField(const char*& p, size_t limit) {
  p = skipFieldBlanks(p);
  std::string_view text;
  if (*p == '"' || *p == '\'') {
    const char* begin = p + 1;
    const char* close = std::strchr(begin, *p);
    const char* end = close ? close : begin + std::strlen(begin);
    text = std::string_view(begin, static_cast<size_t>(end - begin));
    p = close ? close + 1 : end;
  } else {
    const char* begin = p;
    while (*p && !isFieldBlank(*p)) ++p;
    text = std::string_view(begin, static_cast<size_t>(p - begin));
  }
  p = skipFieldBlanks(p);
  return text.substr(0, boundaryLength(text, limit));
}

// One main line and its continuation line as views. The texts after the path are taken when
// first asked for, in line order, so a line matched by an early field is not parsed further.
struct LineFields {
  std::string_view path;
  bool hasFrames = false;
  std::string_view frames[kFrameCount];

  // line is NUL-terminated; the fields follow parseMainLine exactly.
  void parseMain(const char* line) {
    for (auto& t : text_) t = {};
    p_ = line;
    path = nextField(p_, kFieldLimit);
    taken_ = 0;
    ended_ = *p_ == 0;  // only the path: every text is empty
  }
  std::string_view text(int i) {
    while (taken_ <= i) takeNext();
    return text_[i];
  }
  void parseFrames(const char* line) {
    const char* p = *line == '\\' ? line + 1 : line;
    for (int i = 0; i < kFrameCount; ++i) frames[i] = nextField(p, i == kCommentFrame ? kCommentLimit : kFieldLimit);
  }

 private:
  void takeNext() {
    int i = taken_++;
    if (ended_) return;
    if (i < kTextGenre) {
      text_[i] = nextField(p_, kFieldLimit);
      return;
    }
    if (i == kTextGenre) {
      parseNumber(p_);  // the track
      p_ = skipFields(p_, 1);
      int used = 0;
      int marker = parseNumber(p_, &used);
      p_ = skipFields(p_, 1);
      if (used == 0) {  // cut before the marker: no genre
        ended_ = true;
        return;
      }
      if (marker != -2) {
        // The older layout: the genre by its number, no summary and no play time.
        text_[kTextGenre] = genreName(marker);
        ended_ = true;
        return;
      }
    }
    if (i < kTextPlayTime || *p_) text_[i] = nextField(p_, kFieldLimit);
  }

  std::string_view text_[kMainTexts];
  const char* p_ = nullptr;
  int taken_ = 0;
  bool ended_ = false;
};

// Length of the text before the file name: up to the last "\" (whole characters stepped over),
// or the last ":" when there is none.
size_t nameStart(std::string_view path) {
  size_t slash = std::string_view::npos, colon = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += charLength(path, i)) {
    if (path[i] == '\\') slash = i;
    else if (path[i] == ':') colon = i;
  }
  if (slash != std::string_view::npos) return slash + 1;
  return colon != std::string_view::npos ? colon + 1 : 0;
}

// Position after the next "\" from pos (whole characters stepped over), or the end.
size_t afterBackslash(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    bool slash = text[pos] == '\\';
    pos += charLength(text, pos);
    if (slash) break;
  }
  return pos < text.size() ? pos : text.size();
}

// The quote-free pieces of the parts a term cannot match without ("&" parts not starting with
// "!"); none for a term with "|" or a special term.
template <class F>
void requiredPieces(std::string_view term, F each) {
  if (term.empty() || term == "*" || term == "@") return;
  for (size_t i = 0; i < term.size(); i += charLength(term, i))
    if (term[i] == '|') return;
  size_t begin = 0;
  auto part = [&](std::string_view p) {
    if (!p.empty() && p[0] == '!') return;
    size_t from = 0;
    while (from <= p.size()) {
      size_t quote = p.find('"', from);
      if (quote == std::string_view::npos) quote = p.size();
      if (quote > from) each(p.substr(from, quote - from));
      from = quote + 1;
    }
  };
  for (size_t i = 0; i < term.size(); i += charLength(term, i)) {
    if (term[i] != '&') continue;
    part(term.substr(begin, i - begin));
    begin = i + 1;
  }
  part(term.substr(begin));
}

}  // namespace

class ListScanner {
 public:
  // A scanner that makes no rows (of a chunk's thread) does without the entry rows are parsed into.
  ListScanner(const ListScan& scan, const Query& query, int targets, const ScanTuning& tuning, bool makesRows = true)
      : scan_(scan), query_(query), targets_(targets), sampleLines_(tuning.sampleLines), makesRows_(makesRows) {
    int mode = query.method & kMatchModeMask;
    nameOnly_ = mode == kMatchPrefix || mode == kMatchWhole;
    quoteItems_ = nameOnly_;
    squash_ = (query.method & kIgnoreBlanks) != 0;
    label_ = scan.label.substr(0, boundaryLength(scan.label, kLabelLimit));
    labelKeep_ = boundaryLength(label_, scan.labelKeep);
    // The buffers grow to the longest line seen and stay: nothing is allocated per line.
    raw_.reserve(kMainLineLimit + kLabelLimit);
    value_.reserve(4096);
    if (makesRows) {
      entry_ = makeCountedBlock<char>(sizeof(CatalogueEntry));
      if (entry_) entryPtr_ = new (entry_.get()) CatalogueEntry;
    }
    if (tuning.fast) {
      choosePrefilter();
      chooseFieldParts();
    }
  }
  bool ready() const { return !makesRows_ || entryPtr_ != nullptr; }
  // Entries can be passed over by a search of the read buffer for the needle.
  bool canSkip() const { return skipSafe_ && sampled_ >= sampleLines_; }
  size_t firstHit(std::string_view bytes) const { return needle_.find(bytes); }

  void setSection(std::string_view title) {
    label_.resize(labelKeep_);
    label_.append(title.substr(0, boundaryLength(title, kLabelLimit - labelKeep_)));
  }

  // The line (NUL-terminated views of the reader) and what follows: a found row to the sink.
  bool matches(std::string_view mainLine, std::string_view continuation) {
    // Main lines are read to 1040 bytes at most.
    const char* line = mainLine.data();
    if (mainLine.size() > kMainLineLimit) {
      size_t n = boundaryLength(mainLine, kMainLineLimit);
      copyBytes(cut_, sizeof cut_, mainLine.data(), n);
      cut_[n] = 0;
      line = cut_;
      mainLine = std::string_view(cut_, n);
    }
    lineLength_ = mainLine.size();
    if (sampled_ < sampleLines_ && (usePrefilter_ || !parts_.empty())) sample(mainLine, continuation);
    if (usePrefilter_ && !mayHold(mainLine, continuation)) return false;
    line_ = line;
    continuation_ = continuation;
    fields_.parseMain(line);
    fields_.hasFrames = !continuation.empty();
    framesParsed_ = false;
    pathBuilt_ = false;
    return query_.general ? matchGeneral() : matchItems();
  }

  // The lines of the entry matches() was last called for, as a row is made from them.
  std::string_view matchedLine() const { return std::string_view(line_, lineLength_); }
  std::string_view matchedContinuation() const { return continuation_; }

  // A row from lines that another scanner of the same list matched (line NUL-terminated).
  void addKeptRow(const char* line, std::string_view continuation, SearchCounts& counts, int rowCap, SearchSink& sink) {
    line_ = line;
    continuation_ = continuation;
    addRow(counts, rowCap, sink);
  }

  void addRow(SearchCounts& counts, int rowCap, SearchSink& sink) {
    long long row = counts.found++;
    if (row > rowCap) return;
    if (row == rowCap) {
      sink.addCapRow();
      return;
    }
    CatalogueEntry& e = *entryPtr_;
    parseMainLine(line_, e);
    if (!continuation_.empty()) parseContinuationLine(continuation_.data(), e);
    std::string_view path = e.path;
    size_t name = nameStart(path);
    FoundRow r{label_, path.substr(0, name), path.substr(name), &e, scan_.kind};
    sink.addRow(r);
  }

 private:
  void choosePrefilter() {
    // The label's text is part of a CD catalogue's compared path, not of its lines.
    if (scan_.kind == kKindBackupCd) return;
    std::string_view best;
    for (const std::string& term : query_.terms)
      requiredPieces(term, [&](std::string_view piece) {
        if (piece.size() > best.size()) best = piece;
      });
    if (best.empty()) return;
    FoldedNeedle needle(best, squash_);
    // An older-layout line compares the name of its genre number, which its text does not hold.
    for (int i = 0; i < kGenreCount; ++i)
      if (needle.foundIn(genreName(i))) return;
    needle_ = std::move(needle);
    usePrefilter_ = true;
    // No occurrence can run past a line end, so whole runs of lines are searched at once.
    skipSafe_ = best.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
  }

  // The byte counts of the first lines choose which byte of each needle is looked for first.
  void sample(std::string_view mainLine, std::string_view continuation) {
    for (std::string_view line : {mainLine, continuation})
      for (char c : line) {
        unsigned char u = static_cast<unsigned char>(c);
        ++counts_[u >= 'a' && u <= 'z' ? u - 32 : u];
      }
    if (++sampled_ < sampleLines_) return;
    needle_.chooseAnchor(counts_);
    for (Part& part : parts_) part.needle.chooseAnchor(counts_);
  }

  // False only when no field of the lines can hold the needle, however the matcher prepares it:
  // each compared field is a piece of one of the two lines.
  bool mayHold(std::string_view mainLine, std::string_view continuation) const {
    return needle_.foundIn(mainLine) || (!continuation.empty() && needle_.foundIn(continuation));
  }

  std::string_view frame(int i) {
    if (!framesParsed_) {
      fields_.parseFrames(continuation_.data());
      framesParsed_ = true;
    }
    return fields_.frames[i];
  }

  // The compared path text (raw_): the path below the location, behind the CD's title, or
  // without the remote computer's drive or share; only the file name in prefix and whole modes.
  std::string_view comparedPath() {
    if (pathBuilt_) return raw_;
    pathBuilt_ = true;
    std::string_view path = fields_.path;
    raw_.clear();
    if (scan_.kind == kKindBackupCd) {
      size_t mark = label_.find("] ");
      raw_.append(mark == std::string::npos ? std::string_view(label_) : std::string_view(label_).substr(mark + 2));
      if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    } else if (scan_.kind == kKindRemote) {
      if (path.size() >= 2 && path[1] == ':') {
        path.remove_prefix(path.size() < 3 ? path.size() : 3);
      } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        size_t share = afterBackslash(path, 2);
        path.remove_prefix(afterBackslash(path, share));
      }
    } else {
      std::string_view folder = scan_.folder;
      // The lines begin with the upper-cased folder as the refresh writes it: the byte compare
      // settles nearly every line.
      std::string_view start = path.substr(0, folder.size());
      if (!folder.empty() && path.size() >= folder.size() && (start == folder || equalsNoCase(start, folder)))
        path.remove_prefix(folder.size());
    }
    raw_.append(path);
    if (nameOnly_) raw_.erase(0, nameStart(raw_));
    return raw_;
  }

  void appendQuoted(std::string_view text) {
    value_ += '"';
    appendPrepared(value_, text, query_.method);
    value_ += '"';
  }

  // Calls each(field) for the raw text of every field the targets select until it returns true.
  // The order is the targets' bit order: the compared path, then title and TIT2, artist and TPE1,
  // ... genre and TCON (each frame only when the file has a continuation line), TRCK to TENC
  // (only with one), summary, play time (empty when the line has none). With all fifteen bits:
  // the compared path, the eight texts of the main line in line order (title, artist, album,
  // year, comment, genre, summary, play time), then the twelve frames. The value matched by a
  // general search is these fields each between double quotes, one after the other.
  template <class F>
  bool forEachTarget(F each) {
    LineFields& f = fields_;
    bool frames = f.hasFrames;
    if ((targets_ & kAllTargets) == kAllTargets) {
      if (each(comparedPath())) return true;
      for (int i = 0; i < kMainTexts; ++i)
        if (each(f.text(i))) return true;
      if (frames)
        for (int i = 0; i < kFrameCount; ++i)
          if (each(frame(i))) return true;
      return false;
    }
    if ((targets_ & 1) && each(comparedPath())) return true;
    for (int bit = 1; bit <= 6; ++bit) {
      if (!(targets_ & (1 << bit))) continue;
      if (each(f.text(bit - 1))) return true;
      if (frames && each(frame(bit - 1))) return true;
    }
    for (int bit = 7; bit <= 12; ++bit)
      if ((targets_ & (1 << bit)) && frames && each(frame(bit - 1))) return true;
    if ((targets_ & (1 << 13)) && each(f.text(kTextSummary))) return true;
    if ((targets_ & (1 << 14)) && each(f.text(kTextPlayTime))) return true;
    return false;
  }

  // The general search's value: the targets' fields, each in its quotes, in bit order.
  bool matchGeneral() {
    if (!parts_.empty()) return matchGeneralByField();
    value_.clear();
    forEachTarget([&](std::string_view field) {
      appendQuoted(field);
      return false;
    });
    const std::string& term = query_.terms.empty() ? empty_ : query_.terms[0];
    int special = specialTermResult(term, value_);
    if (special >= 0) return special == 1;
    return matchPreparedValue(term, value_);
  }

  // A term without quotes cannot match across the quotes between fields, so each part can be
  // looked for field by field: a field is prepared only when its raw text may hold the part.
  // Same result as matching the whole value.
  struct Part {
    std::string text;
    bool negative = false;
    FoldedNeedle needle;
  };

  void chooseFieldParts() {
    if (!query_.general || query_.terms.size() != 1) return;
    std::string_view term = query_.terms[0];
    if (specialTermResult(term, "") >= 0 || term.find('"') != std::string_view::npos) return;
    std::vector<Part> parts;
    anyPart_ = false;
    char separator = '&';
    for (size_t i = 0; i < term.size(); i += charLength(term, i))
      if (term[i] == '|') separator = '|';
    anyPart_ = separator == '|';
    size_t begin = 0;
    auto add = [&](std::string_view text) {
      Part part;
      part.negative = !text.empty() && text[0] == '!';
      if (part.negative) text.remove_prefix(1);
      part.text = std::string(text);
      part.needle = FoldedNeedle(text, squash_);
      parts.push_back(std::move(part));
    };
    for (size_t i = 0; i < term.size(); i += charLength(term, i)) {
      if (term[i] != separator) continue;
      add(term.substr(begin, i - begin));
      begin = i + 1;
    }
    add(term.substr(begin));
    parts_ = std::move(parts);
  }

  bool partOccurs(const Part& part) {
    if (part.text.empty()) return true;
    return forEachTarget([&](std::string_view field) {
      if (!part.needle.foundIn(field)) return false;
      value_.clear();
      appendPrepared(value_, field, query_.method);
      return containsAligned(value_, part.text);
    });
  }

  bool matchGeneralByField() {
    for (const Part& part : parts_) {
      bool ok = partOccurs(part) != part.negative;
      if (anyPart_ && ok) return true;
      if (!anyPart_ && !ok) return false;
    }
    return !anyPart_;
  }

  bool itemMatches(std::string_view term, std::string_view raw) {
    int special = specialTermResult(term, raw);
    if (special >= 0) return special == 1;
    value_.clear();
    if (quoteItems_) appendQuoted(raw);
    else appendPrepared(value_, raw, query_.method);
    return matchPreparedValue(term, value_);
  }

  // Every non-empty term against its field; the tag terms get a second chance at their frame.
  bool matchItems() {
    for (int t = 0; t < kItemTermCount && t < static_cast<int>(query_.terms.size()); ++t) {
      const std::string& term = query_.terms[t];
      if (term.empty()) continue;
      if (t == kFileNameTerm) {
        if (!itemMatches(term, comparedPath())) return false;
        continue;
      }
      // Title, artist, album, year, comment, genre: main texts 0 to 5 and frames 0 to 5.
      int index = t - 1;
      if (itemMatches(term, fields_.text(index))) continue;
      if (!fields_.hasFrames || !itemMatches(term, frame(index))) return false;
    }
    return true;
  }

  const ListScan& scan_;
  const Query& query_;
  int targets_;
  bool nameOnly_ = false, quoteItems_ = false, squash_ = false;
  std::string label_;
  size_t labelKeep_ = 0;
  FoldedNeedle needle_;
  bool usePrefilter_ = false;
  bool skipSafe_ = false;
  std::vector<Part> parts_;
  bool anyPart_ = false;
  bool pathBuilt_ = false;
  int sampleLines_;
  bool makesRows_;
  int sampled_ = 0;
  unsigned counts_[256] = {};
  std::string raw_, value_;
  const std::string empty_;
  char cut_[kMainLineLimit + 1];
  const char* line_ = nullptr;
  size_t lineLength_ = 0;
  std::string_view continuation_;
  LineFields fields_;
  bool framesParsed_ = false;
  CountedBlock<char> entry_;
  CatalogueEntry* entryPtr_ = nullptr;
};

void ListScannerDelete::operator()(ListScanner* scanner) const { delete scanner; }

ListScannerPtr makeListScanner(const ListScan& scan, const Query& query, int targets, const ScanTuning& tuning,
                               bool makesRows) {
  ListScannerPtr scanner(new (std::nothrow) ListScanner(scan, query, targets, tuning, makesRows));
  if (scanner && !scanner->ready()) scanner.reset();
  return scanner;
}

long long scanChunk(ListScanner& scanner, CatalogueReader& reader, RowDemand& demand, ChunkFindings& out) {
  constexpr long long kNoLimit = 1ll << 62;
  constexpr long long kAskEvery = 64;  // matches between two questions about the rows wanted
  long long matches = 0;
  bool keeping = true;
  auto firstHit = [&](std::string_view bytes) { return scanner.firstHit(bytes); };
  auto keep = [&](std::string_view text) {
    size_t at = out.bytes.size();
    out.bytes.append(text).push_back('\0');
    return at;
  };
  for (;;) {
    if (scanner.canSkip()) out.entries += reader.skipEntries(firstHit, kNoLimit);
    if (!reader.next()) break;
    if (reader.isSection()) {
      std::string_view title = reader.path();
      scanner.setSection(title);
      out.events.push_back(ChunkEvent{out.entries, ChunkEvent::kSection, static_cast<uint32_t>(title.size()), keep(title), 0});
      continue;
    }
    if (scanner.matches(reader.mainLine(), reader.continuationLine())) {
      if (keeping && matches % kAskEvery == 0) keeping = demand.wanted(matches);
      ++matches;
      if (keeping) {
        std::string_view line = scanner.matchedLine();
        size_t at = keep(line);
        out.events.push_back(
            ChunkEvent{out.entries, ChunkEvent::kRow, static_cast<uint32_t>(line.size()), at, keep(scanner.matchedContinuation())});
      } else {
        out.counted.push_back(static_cast<uint32_t>(out.entries));
      }
    }
    ++out.entries;
  }
  return matches;
}

void setSection(ListScanner& scanner, std::string_view title) { scanner.setSection(title); }

void addKeptRow(ListScanner& scanner, const ChunkFindings& findings, const ChunkEvent& row, SearchCounts& counts,
                int rowCap, SearchSink& sink) {
  const char* bytes = findings.bytes.data();
  scanner.addKeptRow(bytes + row.line, std::string_view(bytes + row.continuation), counts, rowCap, sink);
}

bool searchReader(CatalogueReader& reader, const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts,
                  SearchSink& sink, const std::atomic<bool>& stop, const ScanTuning& tuning) {
  int targets = query.general ? sink.searchTargets() : 0;
  std::unique_ptr<ListScanner> scanner(new (std::nothrow) ListScanner(scan, query, targets, tuning));
  if (!scanner || !scanner->ready()) return true;
  auto pause = [&]() {
    if (stop.load(std::memory_order_relaxed)) return false;
    sink.yieldProcessor();
    return true;
  };
  auto firstHit = [&](std::string_view bytes) { return scanner->firstHit(bytes); };
  for (;;) {
    if (scanner->canSkip()) {
      // Entries that cannot hold the needle are only counted.
      long long passed = reader.skipEntries(firstHit, kStopCheckLines - counts.scanned % kStopCheckLines);
      counts.scanned += passed;
      if (passed > 0 && counts.scanned % kStopCheckLines == 0 && !pause()) return false;
    }
    if (!reader.next()) break;
    if (reader.isSection()) {
      scanner->setSection(reader.path());
      continue;
    }
    if (scanner->matches(reader.mainLine(), reader.continuationLine())) scanner->addRow(counts, rowCap, sink);
    ++counts.scanned;
    if (counts.scanned % kStopCheckLines == 0 && !pause()) return false;
  }
  sink.showCounts(counts.found, counts.scanned);
  return true;
}

}  // namespace sx
