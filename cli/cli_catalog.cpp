/*
 * Builds the lists for one group's locations and reports the counts, and prints a list file's
 * entries as JSON, one object per line. The refresh takes its group and locations from the
 * settings file, hands them to the list builder as one job, waits for that build to end and only
 * then reads the summary. The listing pulls entries from a reader one at a time, and its strings
 * go through one CP949 to UTF-8 escaper.
 */
#include "cli/cli_catalog.h"

#include "catalog/catalog_settings.h"
#include "catalog/list_builder.h"
#include "catalog/list_file.h"
#include "catalog/locations.h"
#include "core/codings.h"
#include "core/cp949_unicode.h"
#include "core/files.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/settings.h"
#include "core/strings.h"

namespace sx {

namespace {

const char* resultWord(const LocationOutcome& o) {
  if (!o.built) return "skipped";
  switch (o.result) {
    case BuildResult::Done: return "done";
    case BuildResult::Stopped: return "stopped";
    case BuildResult::NotWritten: return "not-written";
    case BuildResult::Offline: return "offline";
  }
  return "";
}

}  // namespace

// An argument that does not look like UTF-8 comes back unchanged, so text already in CP949 passes
// even with utf8 set.
std::string programText(const std::string& arg, bool utf8) {
  if (!utf8 || !looksUtf8(arg)) return arg;
  std::u16string wide = utf8ToWide(arg);
  std::string bytes;
  // Each UTF-16 unit is laid down low byte first for utf16ToCp949: U+AC00 becomes 00 AC.
  for (char16_t u : wide) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  // A UTF-16 unit comes from at least one UTF-8 byte and needs at most two CP949 bytes, so this is
  // enough: a three-byte Hangul syllable reserves 7 and uses 2.
  std::string out(arg.size() * 2 + 1, '\0');
  out.resize(utf16ToCp949(reinterpret_cast<const unsigned char*>(bytes.data()), wide.size(), false, out.data(),
                          out.size()));
  return out;
}

int refreshCommand(const RefreshOptions& options, const TextSink& out, const TextSink& err) {
  std::string ini = options.ini.empty() ? settingsPathFor(executablePath()) : options.ini;
  if (pathKindOf(ini) != PathKind::File) {
    err("sonarix-cli refresh: no settings file " + ini + "\n");
    return 1;
  }
  Settings settings(ini);
  std::string title = options.group.empty() ? currentGroupTitle(settings) : programText(options.group, options.pathsAreUtf8);
  std::vector<std::string> locations = splitLocations(currentGroupLocations(settings, title));
  if (locations.empty()) {
    err(shownText(title) + ": 찾을 디렉토리를 설정해야 합니다\n");
    return 1;
  }

  ListBuildJob job;
  job.locations = locations;
  job.rebuild = options.full;
  job.groupTitle = title;
  job.listFolder = ini.substr(0, folderPartLength(ini));
  // The setting is inverted here: 0 means recycled folders are skipped.
  job.skipRecycled = loadCatalogSettings(settings).findRecycleFolder == 0;
  job.stopAfterFiles = options.stopAfterFiles;
  job.progress = [&](const ListBuildProgress& p) { out(progressText(p) + "\n"); };

  ListBuildSummary summary;
  // The callback fills this function's local summary by reference, so nothing may read it or
  // return before waitForListBuild is done.
  if (!startListBuild(job, [&](const ListBuildSummary& s) { summary = s; })) {
    err("sonarix-cli refresh: a build is running already\n");
    return 1;
  }
  waitForListBuild();

  for (size_t i = 0; i < summary.locations.size(); ++i) {
    const LocationOutcome& o = summary.locations[i];
    const ListCounts& n = o.counts;
    out(formatString(4096, "location %d: %s\n", static_cast<int>(i), o.location));
    out(formatString(4096, "  list=%s result=%s files=%d analysed=%d reused-lines=%d reused-folders=%d too-long=%d "
                     "unlisted=%d\n",
                     o.listPath, resultWord(o), n.files, n.analysed, n.reusedLines, n.reusedFolders, n.tooLong,
                     n.unlisted));
  }
  if (!summary.groupListPath.empty())
    out(formatString(4096, "group list=%s %s\n", summary.groupListPath,
                     summary.groupListWritten ? "written" : "not-written"));
  if (summary.errorLogWritten) out(formatString(4096, "error log=%s\n", job.listFolder + std::string(kErrorLogName)));
  if (summary.stopped) out("stopped\n");
  for (const std::string& problem : summary.problems) err(problem + "\n");
  return summary.stopped || !summary.problems.empty() ? 1 : 0;
}

void appendJsonString(std::string& line, std::string_view cp949) {
  static constexpr char kHex[] = "0123456789abcdef";
  line += '"';
  size_t i = 0;
  while (i < cp949.size()) {
    // A run of bytes that stand for themselves goes in at once.
    size_t plain = i;
    while (plain < cp949.size()) {
      unsigned char c = static_cast<unsigned char>(cp949[plain]);
      if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') break;
      ++plain;
    }
    line.append(cp949.substr(i, plain - i));
    i = plain;
    if (i == cp949.size()) break;
    unsigned char c = static_cast<unsigned char>(cp949[i]);
    if (c >= 0x80) {
      // The call returns how many bytes it took, so a pair is stepped over whole; its trail byte
      // can be an ASCII letter and would otherwise be copied again as plain text.
      i += appendCp949CharUtf8(line, cp949, i);  // UTF-8 of 0x80 and more: nothing to escape
      continue;
    }
    ++i;
    if (c == '"' || c == '\\') {
      line += '\\';
      line += static_cast<char>(c);
    } else {
      line += "\\u00";
      line += kHex[c >> 4];
      line += kHex[c & 15];
    }
  }
  line += '"';
}

namespace {

void member(std::string& line, std::string_view name, std::string_view text) {
  // A line holding just the opening brace has size 1, so the first member gets no comma.
  if (line.size() > 1) line += ',';
  appendJsonString(line, name);
  line += ':';
  appendJsonString(line, text);
}

void number(std::string& line, std::string_view name, int value) {
  line += ',';
  appendJsonString(line, name);
  line += ':';
  line += std::to_string(value);
}

std::string entryJson(const CatalogueEntry& e) {
  std::string line = "{";
  if (e.section) {
    member(line, "section", e.path);
    return line + "}\n";
  }
  member(line, "path", e.path);
  if (!e.pathOnly) {
    member(line, "title", e.title);
    member(line, "artist", e.artist);
    member(line, "album", e.album);
    member(line, "year", e.year);
    member(line, "comment", e.comment);
    number(line, "track", e.track);
    if (e.genreIndex != -1) number(line, "genreIndex", e.genreIndex);
    member(line, "genre", e.genre);
    member(line, "summary", e.summary);
    // A missing play time is null, which a script can tell from an empty string.
    line += ",\"playTime\":";
    if (e.hasPlayTime) appendJsonString(line, e.playTime);
    else line += "null";
  }
  if (e.hasFrames) {
    line += ",\"frames\":{";
    for (int i = 0; i < kFrameCount; ++i) {
      // member() would put a comma straight after the inner brace, since the line is already
      // longer than 1, so commas here go by index.
      if (i) line += ',';
      appendJsonString(line, kContinuationFrames[i]);
      line += ':';
      appendJsonString(line, e.frame(i));
    }
    line += '}';
  }
  return line + "}\n";
}

}  // namespace

int linesCommand(const std::string& listFile, const TextSink& out, const TextSink& err) {
  std::unique_ptr<CatalogueReader> reader = CatalogueReader::open(listFile);
  if (!reader) {
    err("sonarix-cli lines: cannot open " + listFile + "\n");
    return 1;
  }
  while (reader->next()) out(entryJson(reader->entry()));
  // next() also ends the loop on a read error, and failed() tells that from the end of the list.
  // Entries printed before the error stay printed; exit code 1 marks them as incomplete.
  if (reader->failed()) {
    err("sonarix-cli lines: read error in " + listFile + "\n");
    return 1;
  }
  return 0;
}

}  // namespace sx
