// Lists come from other computers (share lists) and older versions: the search must take any
// bytes, and its line prefilter must never drop a line the matcher would have found.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalog/search.h"
#include "catalog/search_internal.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

class RowSink final : public sx::SearchSink {
 public:
  explicit RowSink(int targets) : targets_(targets) {}
  void addRow(const sx::FoundRow& row) override {
    std::string text;
    for (int c = 0; c < sx::kResultColumns; ++c) text += sx::rowColumn(row, c) + "\x1f";
    check(row.folder.size() + row.name.size() < sx::CatalogueEntry::kFieldSize);
    rows.push_back(text);
  }
  void addCapRow() override { rows.push_back("^^"); }
  void showCounts(long long, long long) override {}
  int searchTargets() override { return targets_; }
  std::vector<std::string> rows;

 private:
  int targets_;
};

struct FuzzQuery {
  bool general;
  int term;  // item term
  const char* text;
  int method;
  int targets;
};

const FuzzQuery kQueries[] = {
    {true, 0, "a b", sx::kDefaultSearchMethod, sx::kDefaultSearchTargets},
    {true, 0, "\"a", sx::kDefaultSearchMethod, sx::kAllTargets},
    {true, 0, "ab", sx::kMatchPrefix | sx::kIgnoreCase, 0x7FFF},
    {true, 0, "a !b", sx::kMatchWhole | sx::kIgnoreCase | sx::kAndWords, 0x1FFF},
    {true, 0, "c", 0, 1},
    {true, 0, "pop", sx::kDefaultSearchMethod, 1 << 6},
    {false, sx::kFileNameTerm, "a", sx::kDefaultSearchMethod, 0},
    {false, sx::kArtistTerm, "a b", sx::kMatchPrefix | sx::kIgnoreCase | sx::kIgnoreBlanks, 0},
    {false, sx::kTitleTerm, "b&c", sx::kMatchWhole, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::atomic<bool> stop{false};
  for (const FuzzQuery& fq : kQueries) {
    sx::SearchForm form;
    form.general = fq.general;
    if (fq.general) form.searchText = fq.text;
    else form.items[fq.term] = fq.text;
    sx::Query query;
    check(sx::buildQuery(form, fq.method, &query, nullptr, nullptr));
    for (int kind : {3, sx::kKindBackupCd, sx::kKindRemote}) {
      sx::ListScan scan;
      scan.kind = kind;
      scan.folder = "A:\\";
      scan.label = "[cd] ";
      scan.labelKeep = 5;
      std::vector<std::string> found[2];
      long long counts[2][2];
      for (int pass = 0; pass < 2; ++pass) {
        // The fast pass reads short pieces into a small buffer, or (even sizes) the whole input
        // at once, so that long runs of entries are passed over in one count.
        bool whole = pass == 1 && size % 2 == 0;
        auto reader = sx::CatalogueReader::create(std::make_unique<sx::TextSource>(bytes, whole ? 0 : 1 + size % 89),
                                                  whole ? 65536 : 64);
        check(reader != nullptr);
        RowSink sink(fq.targets);
        sx::SearchCounts n;
        // The plain scan, then the fast paths with entries passed over from the second line on.
        check(sx::searchReader(*reader, scan, query, 5, n, sink, stop, sx::ScanTuning{pass == 1, 1}));
        found[pass] = sink.rows;
        counts[pass][0] = n.found;
        counts[pass][1] = n.scanned;
        check(sink.rows.size() <= 6);
      }
      check(found[0] == found[1] && counts[0][0] == counts[1][0] && counts[0][1] == counts[1][1]);
    }
  }
  return 0;
}
