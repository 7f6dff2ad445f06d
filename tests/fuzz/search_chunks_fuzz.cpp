// Lists from other computers hold any bytes: a list cut into chunks and scanned by several
// threads must give the rows and counts of one reader going through it, wherever the cuts fall.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalog/search.h"
#include "catalog/search_internal.h"
#include "core/fsys.h"

namespace {

// Writes the input to a temporary list file and runs three queries over it, each once in a single
// piece and once in small chunks. RowSink records what a search reports, and Scan joins that with
// the final counts. The two Scans of a query must be equal, including the order of rows and of
// count reports.
void check(bool ok) {
  if (!ok) std::abort();
}

class RowSink final : public sx::SearchSink {
 public:
  void addRow(const sx::FoundRow& row) override {
    std::string text;
    // The separator keeps column borders visible, so "ab", "c" and "a", "bc" give different rows.
    for (int c = 0; c < sx::kResultColumns; ++c) text += sx::rowColumn(row, c) + "\x1f";
    rows.push_back(text);
  }
  void addCapRow() override { rows.push_back("^^"); }
  // Packs both counts into one number: 2 found and 5 scanned give 2000011.
  void showCounts(long long found, long long scanned) override { shown.push_back(found * 1000003 + scanned); }
  int searchTargets() override { return sx::kAllTargets; }
  void yieldProcessor() override {}
  std::vector<std::string> rows;
  std::vector<long long> shown;
};

struct Scan {
  std::vector<std::string> rows;
  std::vector<long long> shown;
  long long found = 0, scanned = 0;
  bool operator==(const Scan& o) const {
    return rows == o.rows && shown == o.shown && found == o.found && scanned == o.scanned;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = sx::systemTempFolder() + "sx-chunks-fuzz-" + std::to_string(sx::processId()) + ".lst";
  {
    // The inner scope ends the File's life before the searches use its path.
    sx::File file;
    check(file.open(path, sx::File::Mode::Write).ok());
    check(size == 0 || file.write(data, size) == static_cast<long>(size));
  }
  std::atomic<bool> stop{false};
  for (const char* text : {"a", "a !b", "\"\""}) {
    sx::SearchForm form;
    form.searchText = text;
    sx::Query query;
    check(sx::buildQuery(form, sx::kDefaultSearchMethod, &query, nullptr, nullptr));
    sx::ListScan scan;
    scan.path = path;
    scan.kind = 3;
    scan.folder = "A:\\";
    scan.label = "[cd] ";
    scan.labelKeep = 5;
    Scan results[2];
    for (int pass = 0; pass < 2; ++pass) {
      sx::ScanTuning tuning;
      // For 50 bytes the first pass uses 51-byte chunks and the second 1 + 50 % 23 = 5; the added
      // 1 keeps the size above zero for an empty input.
      tuning.chunkBytes = pass == 0 ? size + 1 : 1 + size % 23;  // one piece, or many
      tuning.threads = 2;
      tuning.readBytes = 64;
      RowSink sink;
      sx::SearchCounts counts;
      check(sx::searchListWith(scan, query, 4, counts, sink, stop, tuning));
      results[pass] = Scan{sink.rows, sink.shown, counts.found, counts.scanned};
    }
    check(results[0] == results[1]);
  }
  return 0;
}
