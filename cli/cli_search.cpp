/*
 * Turns the words after "search" into one catalogue search and prints it as JSON lines.
 * searchCommand first collects the arguments into a form and flags, and wrong usage ends there,
 * before the settings file is looked at. What the arguments left open then comes from the
 * settings, and runSearch gets the finished request with a JsonSink. The sink gathers rows as text
 * and hands them to out in large pieces, so it must be flushed before the summary object, which is
 * the last line.
 */
#include "cli/cli_search.h"

#include <atomic>

#include "catalog/catalog_settings.h"
#include "catalog/locations.h"
#include "catalog/search.h"
#include "cli/cli_catalog.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/settings.h"

namespace sx {

namespace {

// The order is that of SearchForm's items: the index found here goes straight into form.items.
constexpr const char* kFieldNames[kItemTermCount] = {"file", "title", "artist", "album", "year", "comment", "genre"};

// The whole argument must be the number: when the parser stops early, as at the "x" of "12x", the
// length differs and the argument is refused. *value is written only on success.
bool numberArg(const std::string& text, int* value) {
  int used = 0;
  int n = parseNumber(text.c_str(), &used);
  if (used == 0 || static_cast<size_t>(used) != text.size()) return false;
  *value = n;
  return true;
}

// Rows as JSON arrays of the 25 column texts, gathered and written in large pieces.
class JsonSink final : public SearchSink {
 public:
  JsonSink(const TextSink& out, int targets, bool yields) : out_(out), targets_(targets), yields_(yields) {
    // The size is checked after a row is complete, so the text may pass kFlushBytes by one row;
    // the extra 4096 bytes leave room for that without a new allocation.
    pending_.reserve(kFlushBytes + 4096);
  }
  void addRow(const FoundRow& row) override {
    ColumnDigits digits;
    pending_ += '[';
    for (int c = 0; c < kResultColumns; ++c) {
      if (c) pending_ += ',';
      appendJsonString(pending_, columnText(row, c, digits));
    }
    endRow();
  }
  // Label in column 0, text in column 2 and the rest empty, so a reader meets the same array
  // length as in a normal row.
  void addCapRow() override {
    pending_ += '[';
    for (int c = 0; c < kResultColumns; ++c) {
      if (c) pending_ += ',';
      appendJsonString(pending_, c == 0 ? kCapRowLabel : c == 2 ? kCapRowText : "");
    }
    endRow();
  }
  // Running counts are dropped; the final ones are printed from the outcome.
  void showCounts(long long, long long) override {}
  int searchTargets() override { return targets_; }
  void yieldProcessor() override {
    if (yields_) SearchSink::yieldProcessor();
  }
  // What is gathered goes out.
  void flush() {
    if (!pending_.empty()) out_(pending_);
    pending_.clear();
  }

 private:
  static constexpr size_t kFlushBytes = 65536;
  // Flushing happens only after a row's line feed, so each piece given to out holds whole lines.
  void endRow() {
    pending_ += "]\n";
    if (pending_.size() >= kFlushBytes) flush();
  }

  // A reference, so the caller's sink must outlive this object.
  const TextSink& out_;
  int targets_;
  bool yields_;
  std::string pending_;
};

}  // namespace

int searchCommand(const std::vector<std::string>& args, bool pathsAreUtf8, const TextSink& out,
                  const TextSink& err) {
  std::string ini, group;
  SearchForm form;
  bool item = false, general = false, cds = false, remote = true, yields = false;
  bool haveMethod = false, haveTargets = false, haveCap = false;
  int method = 0, targets = 0, cap = 0;
  // A value option standing last, or a numeric one whose value is no number, matches no branch and
  // is reported as unexpected under its own name. When an option is repeated, the last one counts.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--ini" && hasValue) {
      ini = args[++i];
    } else if (a == "--group" && hasValue) {
      group = programText(args[++i], pathsAreUtf8);
    } else if (a == "--general" && hasValue) {
      general = true;
      form.searchText = programText(args[++i], pathsAreUtf8);
    } else if (a == "--item" && hasValue) {
      const std::string& term = args[++i];
      // The first "=" divides the term, so "title=A=B" gives field 1 with the text "A=B". Without
      // any "=" the loop does not run and field stays -1.
      size_t eq = term.find('=');
      int field = -1;
      for (int f = 0; f < kItemTermCount && eq != std::string::npos; ++f)
        if (term.compare(0, eq, kFieldNames[f]) == 0) field = f;
      if (field < 0) {
        err("sonarix-cli search: --item wants FIELD=TEXT with FIELD one of file, title, artist, album, year, "
            "comment, genre\n");
        return 2;
      }
      item = true;
      form.items[field] = programText(term.substr(eq + 1), pathsAreUtf8);
    } else if (a == "--method" && hasValue && numberArg(args[i + 1], &method)) {
      haveMethod = true;
      ++i;
    } else if (a == "--targets" && hasValue && numberArg(args[i + 1], &targets)) {
      haveTargets = true;
      ++i;
    } else if (a == "--cap" && hasValue && numberArg(args[i + 1], &cap) && cap >= 0) {
      haveCap = true;
      ++i;
    } else if (a == "--cd") {
      cds = true;
    } else if (a == "--no-remote") {
      remote = false;
    } else if (a == "--yield") {
      yields = true;  // the window's pacing; a console tool has nobody to yield to
    } else if (a == "--no-yield") {
      yields = false;  // the default; still taken from older scripts
    } else {
      err("sonarix-cli search: unexpected argument \"" + a + "\"\n");
      return 2;
    }
  }
  // Equal flags mean that both kinds were given or neither was.
  if (item == general) {
    err("sonarix-cli search: give either --item FIELD=TEXT ... or --general TEXT\n");
    return 2;
  }
  form.general = general;

  if (ini.empty()) ini = settingsPathFor(executablePath());
  if (pathKindOf(ini) != PathKind::File) {
    err("sonarix-cli search: no settings file " + ini + "\n");
    return 1;
  }
  Settings settings(ini);
  SearchRequest request;
  std::string title = group.empty() ? currentGroupTitle(settings) : group;
  request.locations = currentGroupLocations(settings, title);
  // The lists' folder follows the settings file, so --ini moves both together.
  request.listFolder = ini.substr(0, folderPartLength(ini));
  request.form = form;
  const CatalogSettings stored = loadCatalogSettings(settings);
  // The have flags, not the values, tell whether an option was given, so an explicit 0 still
  // overrides the stored setting.
  request.method = haveMethod ? method : stored.searchMethod;
  request.backupCds = cds;
  request.remoteServers = remote;
  request.rowCap = haveCap ? cap : stored.dispSrchFileQty;
  int searchTargets = haveTargets ? targets : settings.readInt("Config", "SelSrchTarget", kDefaultSearchTargets);

  JsonSink sink(out, searchTargets, yields);
  std::atomic<bool> stop{false};
  SearchOutcome o = runSearch(request, sink, stop);
  sink.flush();
  // Two numbers of 11 characters bring this piece to 58, within the 64 given. The message has no
  // such bound and is appended apart.
  std::string line = formatString(64, "{\"found\": %d, \"scanned\": %d, \"stopped\": ", o.counts.found,
                                  o.counts.scanned);
  line += o.stopped ? "true" : "false";
  line += ", \"message\": ";
  appendJsonString(line, o.message);
  line += formatString(32, ", \"focus\": %d}\n", o.focus);
  out(line);
  return 0;
}

}  // namespace sx
