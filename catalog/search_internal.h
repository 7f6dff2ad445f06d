// Pieces shared by the search's own files (query, matcher, list scan); not for other callers.
#pragma once
#include <atomic>
#include <string>
#include <string_view>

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
  bool foundIn(std::string_view text) const;
  // Looks first for the needle's byte that is least frequent by counts (folded byte values).
  void chooseAnchor(const unsigned (&counts)[256]);

 private:
  // The needle with its byte index at position at (that byte already compared).
  bool holdsAt(std::string_view text, size_t at, size_t index) const;
  bool pairFoundIn(std::string_view text) const;

  std::string needle_;  // folded
  bool squash_ = false;
  bool never_ = false;  // a blank in the needle of a squashed text
  size_t anchor_ = 0;   // the rarest byte, looked for first
};

// searchList with the line prefilter switched off or on (tests and the fuzz target compare both).
bool searchListWith(const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts, SearchSink& sink,
                    const std::atomic<bool>& stop, bool usePrefilter);
// The same over an open reader (scan.path is not looked at).
bool searchReader(CatalogueReader& reader, const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts,
                  SearchSink& sink, const std::atomic<bool>& stop, bool usePrefilter);

}  // namespace sx
