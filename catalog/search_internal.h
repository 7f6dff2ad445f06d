// Pieces shared by the search's own files (query, matcher, list scan); not for other callers.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/search.h"

namespace sx {

// The search's blank: the byte the ignore-blanks option removes.
constexpr char kBlank = ' ';

// Appends text to out as the method prepares it: blanks removed (ignore blanks), then the letters
// a to z upper-cased over the whole result (ignore case; trail bytes are passed over).
void appendPrepared(std::string& out, std::string_view text, int method);

// Character-aligned search of needle in text (the trail byte of a pair never starts a match);
// true when found. An empty needle is found everywhere.
bool containsAligned(std::string_view text, std::string_view needle);

// matchTerm's steps 3 and 4 over a value already prepared.
bool matchPreparedValue(std::string_view term, std::string_view prepared);

// The special terms: "*" wants a value, "@" an empty one. Other terms: -1.
inline int specialTermResult(std::string_view term, std::string_view rawValue) {
  if (term == "*") return rawValue.empty() ? 0 : 1;
  if (term == "@") return rawValue.empty() ? 1 : 0;
  return -1;
}

// Whether a text holds needle once a to z are folded to A to Z in every byte (trail bytes too) and,
// with squash, every blank is removed: the same answer as building that text and searching it.
class FoldedNeedle {
 public:
  FoldedNeedle() = default;
  FoldedNeedle(std::string_view needle, bool squash);
  bool empty() const { return needle_.empty(); }
  bool foundIn(std::string_view text) const { return find(text) != std::string_view::npos; }
  // Where the first occurrence stands (a byte inside it), or npos.
  size_t find(std::string_view text) const;
  // Looks first for the needle's byte that is least frequent by counts (folded byte values).
  void chooseAnchor(const unsigned (&counts)[256]);

 private:
  // The needle with its byte index at position at (that byte already compared).
  bool holdsAt(std::string_view text, size_t at, size_t index) const;
  size_t pairFind(std::string_view text) const;

  std::string needle_;  // folded
  bool squash_ = false;
  bool never_ = false;  // a blank in the needle of a squashed text
  size_t anchor_ = 0;   // the rarest byte, looked for first
  bool byAnchor_ = false;  // that byte alone, with memchr
};

// How searchList scans. Tests and the fuzz target compare the fast paths with the plain one, and
// small chunks and thread counts with one chunk.
struct ScanTuning {
  bool fast = true;       // the line prefilter, matching field by field, passing over entries
  int sampleLines = 128;  // first lines whose byte counts choose the byte a needle is sought by
  size_t chunkBytes = size_t{1} << 20;  // lists longer than this are cut into pieces of about this size
  int threads = 0;        // scanning threads besides the searching one; 0: one fewer than processors
  size_t readBytes = size_t{1} << 17;  // each scanning thread's read buffer (a chunk goes through the cache)
};
bool searchListWith(const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts, SearchSink& sink,
                    const std::atomic<bool>& stop, const ScanTuning& tuning);
// The same over an open reader (scan.path is not looked at).
bool searchReader(CatalogueReader& reader, const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts,
                  SearchSink& sink, const std::atomic<bool>& stop, const ScanTuning& tuning);

// ---- scanning a list in chunks ----

// What a scan of one chunk found, in line order: matches (by the entries of the chunk before
// them) and section lines. A match's lines are kept (each followed by a NUL in bytes) while rows
// may still be wanted; of the later matches only the places are kept, in counted.
struct ChunkEvent {
  enum Kind : unsigned char { kRow, kSection };
  long long entry;
  Kind kind;
  uint32_t lineLength;
  size_t line;          // offset in bytes: the main line as cut, or the section's title
  size_t continuation;  // offset of the continuation line ("" when none)
};
struct ChunkFindings {
  long long entries = 0;
  std::vector<ChunkEvent> events;
  std::vector<uint32_t> counted;  // entries before each match that is not a row
  std::string bytes;
  void clear() {
    entries = 0;
    events.clear();
    counted.clear();
    bytes.clear();
  }
};

// Asked now and then while a chunk's matches are kept as rows, with the chunk's matches so far:
// false once no later match of the chunk can become a row.
class RowDemand {
 public:
  virtual ~RowDemand() = default;
  virtual bool wanted(long long matches) = 0;
};

// The matcher of one list with its label, built once per thread and list.
class ListScanner;
struct ListScannerDelete {
  void operator()(ListScanner* scanner) const;
};
using ListScannerPtr = std::unique_ptr<ListScanner, ListScannerDelete>;
// Null when memory is short. Without makesRows it only matches (rows come from kept lines).
ListScannerPtr makeListScanner(const ListScan& scan, const Query& query, int targets, const ScanTuning& tuning,
                               bool makesRows);
// Every entry the reader gives, into out (added to what it holds). Returns the matches.
long long scanChunk(ListScanner& scanner, CatalogueReader& reader, RowDemand& demand, ChunkFindings& out);
void setSection(ListScanner& scanner, std::string_view title);
// The row of a kept match to the sink, numbered by counts.found.
void addKeptRow(ListScanner& scanner, const ChunkFindings& findings, const ChunkEvent& row, SearchCounts& counts,
                int rowCap, SearchSink& sink);

// The scan of lists in order, their chunks spread over threads. stopBeforeEachList: a stop is
// also looked at before each list (the whole search), not only every kStopCheckLines entries.
bool scanLists(const std::vector<ListScan>& lists, const Query& query, int rowCap, SearchCounts& counts,
               SearchSink& sink, const std::atomic<bool>& stop, const ScanTuning& tuning, bool stopBeforeEachList);

}  // namespace sx
