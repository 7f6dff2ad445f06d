#include "httpfs/listing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "catalog/locations.h"
#include "core/cp949.h"
#include "core/files.h"
#include "core/file_extension.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/html_escape.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/time_text.h"
#include "core/wildcard.h"
#include "httpfs/server_identity.h"
#include "media/id3.h"
#include "pages/hosted_page_sources.h"
#include "pages/repeat_blocks.h"
#include "pages/template_engine.h"
#include "serving/served_path.h"

namespace sx {

namespace {

// Doubles as the settings file read by folderAttributes and as a name that fileRows leaves out of
// the listing.
constexpr std::string_view kAttributeFile = "SONARIX.ATT";
constexpr size_t kBreadcrumbLimit = 5199;
constexpr int kLinkedLocations = 10;  // a listing path addresses a location by one digit

// ---- addresses ----

std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> segments;
  size_t at = 0;
  while (at < path.size()) {
    size_t end = path.find('\\', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) segments.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return segments;
}

// "/" + the encoded segments + "/".
std::string addressOf(const std::vector<std::string_view>& segments, size_t count) {
  std::string address = "/";
  for (size_t i = 0; i < count && i < segments.size(); ++i) address += escapeHrefPart(segments[i]) + "/";
  return address;
}

// ---- locations ----

std::string displayName(const Location& location) {
  // The last part of the folder path: "D:\Music\" gives "Music". A drive root has no part after
  // its separator, so "D:\" gives "D:".
  std::string folder = location.folder;
  while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  const size_t slash = folder.rfind('\\');
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// Matches "D:" and "D:\". Such a location has no parent folder in which entryOf could find it, so
// the root page treats it apart.
bool isBareDrive(const Location& location) {
  return location.folder.size() <= 3 && location.folder.size() >= 2 && location.folder[1] == ':';
}

// Finds the entry of a path by listing its parent folder and comparing names without regard to
// case. Empty when the path has no separator or the parent holds no such name.
std::optional<FolderEntry> entryOf(std::string_view path) {
  std::string target(path);
  while (target.size() > 1 && target.back() == '\\') target.pop_back();
  const size_t slash = target.rfind('\\');
  if (slash == std::string::npos) return std::nullopt;
  const std::string parent = target.substr(0, slash + 1);
  const std::string name = target.substr(slash + 1);
  std::optional<FolderEntry> found;
  listFolder(parent, [&](const FolderEntry& entry) {
    if (!equalsNoCase(entry.name, name)) return true;
    found = entry;
    return false;
  });
  return found;
}

// Month, day and time are padded with zeros, so comparing two cells as text also compares them by
// time; the sort by time depends on this. A time that cannot be converted gives "error", which
// sorts after the digits.
std::string timeCell(uint64_t fileTime) {
  CalendarTime local;
  if (!localCalendarTime(fileTime, local)) return "error";
  return formatString(40, "%d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                      local.minute, local.second);
}

// ---- rows ----

struct Row {
  std::string name;  // as on the disk
  bool isFolder = false;
  // Stays 0 for folders, so a sort by size leaves them in the order they were read.
  uint64_t size = 0;
  // Finished HTML that goes into the page without escaping, unlike name and the song fields.
  std::string sizeText;
  std::string time;
  std::string artist, title, album;
};

enum class SortKey { None, Name, Size, Time, Artist, Title, Album };

struct SortChoice {
  SortKey key = SortKey::None;
  int bit = 0;
  int direction = 0;  // "Dir": 1 ascending, -1 descending, 0 by the account's state
};

// The sort keys by their letter in "Sort=", and the page variables of their links.
const struct {
  char letter;
  SortKey key;
  int bit;
  const char* link;
} kSortKeys[] = {
    {'N', SortKey::Name, 1, "SortName"},    {'S', SortKey::Size, 2, "SortSize"},
    {'T', SortKey::Time, 4, "SortTime"},    {'A', SortKey::Artist, 8, "SortArtist"},
    {'I', SortKey::Title, 16, "SortTitle"}, {'B', SortKey::Album, 32, "SortAlbum"},
};

SortChoice sortChoice(std::string_view query) {
  char value[8] = "";
  if (!queryValue(query, "Sort", value)) return {};
  SortChoice choice;
  for (const auto& key : kSortKeys)
    if (value[0] == key.letter) choice = {key.key, key.bit, 0};
  char direction[8] = "";
  if (choice.key != SortKey::None && queryValue(query, "Dir", direction))
    choice.direction = direction[0] == 'a' ? 1 : direction[0] == 'd' ? -1 : 0;
  return choice;
}

// A link that names its direction sorts the same way on every reload, whoever else clicked.
std::string sortLink(char letter, bool ascending) {
  return std::string("?Sort=") + letter + "&Dir=" + (ascending ? "a" : "d");
}

int compareRows(const Row& a, const Row& b, SortKey key) {
  switch (key) {
    case SortKey::Name: return compareNoCase(a.name, b.name);
    // Compared rather than subtracted, because the difference of two 64-bit sizes may not fit an
    // int.
    case SortKey::Size: return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    case SortKey::Time: return a.time.compare(b.time);
    case SortKey::Artist: return a.artist.compare(b.artist);
    case SortKey::Title: return a.title.compare(b.title);
    case SortKey::Album: return a.album.compare(b.album);
    case SortKey::None: return 0;
  }
  return 0;
}

// Without a key the rows stay in the order the disk listing gave them. The state is only read
// here; buildListing flips it once both lists are sorted.
void sortRows(std::vector<Row>& rows, SortChoice choice, int sortState) {
  if (choice.key == SortKey::None) return;
  const bool ascending = (sortState & choice.bit) != 0;
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    const int order = compareRows(a, b, choice.key);
    // Both directions use a strict comparison, as std::stable_sort requires. Writing descending as
    // "not ascending" would make equal rows each come before the other.
    return ascending ? order < 0 : order > 0;
  });
}

const char* iconOf(std::string_view extension) {
  static const struct {
    const char* extension;
    const char* icon;
  } kIcons[] = {{"TXT", "TXT"},   {"RM", "RM"},     {"RA", "RM"},    {"ZIP", "ZIP"},
                {"NWC", "NOTE"},  {"ENC", "NOTE"},  {"ASF", "MEDIA"}, {"WMV", "MEDIA"},
                {"WMA", "AUDIO"}};
  for (const auto& entry : kIcons)
    if (equalsNoCase(extension, entry.extension)) return entry.icon;
  return "ETC";
}

// An icon of the listing with its meaning as alt and title, for readers and for a page whose
// images do not load.
std::string iconTag(std::string_view file, std::string_view meaning) {
  std::string tag = "<img src=/HOSTING/HTTPFS/";
  tag.append(file).append(" alt=\"").append(meaning).append("\" title=\"").append(meaning).append("\">");
  return tag;
}

const char* iconMeaning(std::string_view icon) {
  static constexpr struct {
    const char* icon;
    const char* meaning;
  } kMeanings[] = {{"TXT", "글"},       {"RM", "리얼미디어"}, {"ZIP", "압축파일"}, {"NOTE", "악보"},
                   {"MEDIA", "동영상"}, {"AUDIO", "음악"}};
  for (const auto& entry : kMeanings)
    if (icon == entry.icon) return entry.meaning;
  return "파일";
}

std::string fileNameCell(const Row& row, const std::string& base, uint32_t bits) {
  const std::string link = base + escapeHrefPart(row.name);
  const std::string shown = escapeHtml(row.name);
  if (row.isFolder) return "<a href=" + link + ">" + iconTag("DIR.GIF", "폴더") + " " + shown + "</a>";
  const std::string extension(extensionOf(row.name));
  if (equalsNoCase(extension, "mp3")) {
    std::string cell;
    if (bits & kPlayLinks) {
      const std::string stem = row.name.substr(0, row.name.size() - 3);
      cell = "<a href=" + base + escapeHrefPart(stem + "pls") + ">" + iconTag("MP3.GIF", "듣기") + " " + shown + "</a>";
      // The same entry for players that read M3U, and the page's own player.
      cell += " <a href=" + base + escapeHrefPart(stem + "m3u") + " title=\"M3U 재생목록\">M3U</a>";
      cell += " <button type=button class=play title=\"바로 듣기\" data-src=" + link + "?Play=1>▶</button>";
    } else {
      cell = iconTag("MP3.GIF", "MP3") + " " + shown;
    }
    if (bits & kDownloadLinks) cell += " <a href=" + link + ">" + iconTag("DOWNLOAD.GIF", "받기") + "</a>";
    return cell;
  }
  if (extension == "___")
    return "<a target=_blank href=" + link + ">" + iconTag("TXT.GIF", "글") + " " + shown + "</a>";
  const std::string kind = iconOf(extension);
  const std::string icon = iconTag(kind + ".GIF", iconMeaning(kind)) + " " + shown;
  return bits & kDownloadLinks ? "<a href=" + link + ">" + icon + "</a>" : icon;
}

// An empty text becomes a line break so that the cell still has content.
std::string orBreak(const std::string& text) { return text.empty() ? "<br>" : escapeHtml(text); }

// ---- rendering ----

// Renders a piece with the record form behind page; its room is made from the piece and the
// values, so a row is never cut.
void renderPiece(PageRenderer& renderer, std::string_view piece, const VariableList& variables, size_t valueBytes,
                 std::string& page) {
  size_t tags = 0;
  for (size_t at = piece.find("<?=$"); at != std::string_view::npos; at = piece.find("<?=$", at + 4)) ++tags;
  PageBuffer rendered(piece.size() + (tags + 1) * (valueBytes + 64));
  renderer.fillRecord(TemplateSource::ofText(piece), variables, false, rendered);
  page.append(rendered.text());
}

size_t valueBytesOf(std::initializer_list<std::string_view> values) {
  size_t longest = 0;
  for (std::string_view value : values) longest = std::max(longest, value.size());
  return longest;
}

void renderRow(PageRenderer& renderer, std::string_view block, const Row& row, const std::string& fileName,
               std::string& page) {
  VariableList variables;
  const std::string artist = orBreak(row.artist), title = orBreak(row.title), album = orBreak(row.album);
  variables.add("FileName", fileName);
  const std::string unit = row.isFolder ? std::string() : readableSize(row.size);
  variables.add("FileSize", row.sizeText);
  variables.add("FileSizeUnit", unit);
  variables.add("FileTime", row.time);
  variables.add("Artist", artist);
  variables.add("SongSubj", title);
  variables.add("AlbumTitle", album);
  renderPiece(renderer, block, variables, valueBytesOf({fileName, row.sizeText, unit, row.time, artist, title, album}),
              page);
}

struct FolderTotals {
  int folders = 0;
  int files = 0;
  uint64_t bytes = 0;
};

// The song fields stay empty and are shown as line breaks. The location's filter is not applied to
// subfolders, only to files.
std::vector<Row> folderRows(const std::string& folder) {
  std::vector<Row> rows;
  listFolder(folder, [&](const FolderEntry& entry) {
    if (!entry.isFolder) return true;
    Row row;
    row.name = entry.name;
    row.isFolder = true;
    row.sizeText = "&lt;DIR&gt;";
    row.time = timeCell(entry.writeTime);
    rows.push_back(std::move(row));
    return true;
  });
  return rows;
}

// The folder must end with a separator, because names are appended to it directly. Tags are read
// for each MP3 file that passes the filter, whatever the sort key, since the rows show them too.
std::vector<Row> fileRows(const std::string& folder, std::string_view filter) {
  std::vector<Row> rows;
  listFolder(folder, [&](const FolderEntry& entry) {
    if (entry.isFolder || equalsNoCase(entry.name, kAttributeFile) || !matchWildcard(entry.name, filter)) return true;
    Row row;
    row.name = entry.name;
    row.size = static_cast<uint64_t>(entry.size);
    row.sizeText = sizeCell(row.size);
    row.time = timeCell(entry.writeTime);
    if (equalsNoCase(extensionOf(entry.name), "mp3")) {
      Id3v1Fields v1;
      readId3v1(folder + entry.name, v1);
      char shown[kSongTextSize], artist[kSongTextSize], title[kSongTextSize], album[kSongTextSize];
      songDisplayName(folder + entry.name, shown, sizeof shown, artist, title, album, v1);
      row.artist = artist;
      row.title = title;
      row.album = album;
    }
    rows.push_back(std::move(row));
    return true;
  });
  return rows;
}

// The breadcrumb of CurrPath; the first segment shows the location's display name.
std::string breadcrumb(const std::vector<std::string_view>& segments, const std::string& locationName) {
  // For "0\Music\Rock" in a location shown as "Share", the root, "Share/" and "Music/" are links
  // and "Rock/" is plain text, being the current folder. The address of the first crumb still uses
  // the digit, not the shown name.
  std::string crumbs = "<a href=/>/</a>";
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string shown = escapeHtml(i == 0 ? std::string_view(locationName) : segments[i]);
    const std::string linked = "<a href=" + addressOf(segments, i + 1) + ">" + shown + "/</a>";
    // A crumb whose link would pass the limit is added as plain text, so a deep path loses links
    // but no folder names.
    if (i + 1 == segments.size() || crumbs.size() + linked.size() > kBreadcrumbLimit)
      crumbs += shown + "/";
    else
      crumbs += linked;
  }
  return crumbs;
}

bool holdsMp3Files(const std::string& folder) {
  bool found = false;
  listFolder(folder, [&found](const FolderEntry& entry) {
    // Overwritten by each entry, so the listing has to stop at the first match for the result to
    // hold.
    found = !entry.isFolder && matchWildcard(entry.name, "*.mp3");
    return !found;
  });
  return found;
}

std::string versionText() { return "Sonarix HttpFS Ver " + std::string(serverVersion()); }

}  // namespace

std::string sizeCell(uint64_t bytes) {
  if (bytes < (uint64_t{1} << 32)) return formatString(40, "%,u", bytes);
  // Cuts to a multiple of 512 bytes and then rounds to the nearest million: 4,294,967,296 bytes,
  // the first value to get here, shows as "4,295 M".
  const uint64_t whole = bytes / 512 * 512;
  return formatString(40, "%,u M", (whole + 500000) / 1000000);
}

std::string readableSize(uint64_t bytes) {
  if (bytes < 1024) return std::string();
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  // Tenths of the unit, rounded; one decimal below 100 of a unit, whole units above.
  uint64_t tenths = (bytes * 10 + 512) / 1024;
  size_t unit = 0;
  while (tenths >= 10240 && unit + 1 < std::size(kUnits)) {
    tenths = (tenths + 512) / 1024;
    ++unit;
  }
  if (tenths >= 1000) return formatString(40, "%,u %s", (tenths + 5) / 10, kUnits[unit]);
  return formatString(40, "%u.%u %s", tenths / 10, tenths % 10, kUnits[unit]);
}

// Starts with the listed folder's own bits and climbs one parent at a time, ending with the
// location's folder. As each step overrides the one before, the folder nearest the top has the
// last word. When the listed folder is the location itself, no force bits are applied.
uint32_t folderAttributes(std::string_view locationFolder, std::string_view listedFolder) {
  // Trailing separators are removed so that the comparisons and lengths below agree whichever way
  // the two paths were written.
  const auto normal = [](std::string_view folder) {
    std::string text(folder);
    while (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
  };
  const std::string top = normal(locationFolder);
  std::string folder = normal(listedFolder);
  auto bitsOf = [](const std::string& where, int fallback) {
    Settings file(where + "\\" + std::string(kAttributeFile));
    return static_cast<uint32_t>(file.readInt("Config", "FolderAttr", fallback));
  };
  // Without a setting the listed folder shows files and subfolders (1 + 2). Parents fall back to 0
  // instead, so a parent without a setting forces nothing.
  uint32_t bits = bitsOf(folder, 3);
  // Upwards from the parent, while still at or below the location's folder.
  while (!equalsNoCase(folder, top)) {
    const size_t slash = folder.rfind('\\');
    if (slash == std::string::npos) break;
    folder.resize(slash);
    // The character after the common part must be a separator; otherwise "D:\Music2" would count
    // as lying below "D:\Music".
    if (folder.size() < top.size() || !equalsNoCase(std::string_view(folder).substr(0, top.size()), top) ||
        (folder.size() > top.size() && folder[top.size()] != '\\'))
      break;
    // The force bits come in pairs, on before off, so off wins when one folder sets both. A listed
    // folder with the default 3 below a parent holding 4 ends at 0 and shows no rows.
    const uint32_t force = bitsOf(folder, 0);
    if (force & 2) bits |= kListFiles | kListFolders;
    if (force & 4) bits &= ~(kListFiles | kListFolders);
    if (force & 16) bits |= kPlayLinks | 16;
    if (force & 32) bits &= ~(kPlayLinks | 16u);
    if (force & 128) bits |= kDownloadLinks | 128;
    if (force & 256) bits &= ~(kDownloadLinks | 128u);
  }
  return bits;
}

ListingPage buildListing(const RequestView& request, const ListingAccount& account, PageSources& sources,
                         int& sortState) {
  ListingPage result;
  std::string error;
  const std::optional<std::string> text = sources.templateText(TemplateKind::Listing, "HTTPFS\\", "FileList.frm", error);
  const std::vector<std::string_view> segments = segmentsOf(request.path);
  const std::vector<Location> locations = parseLocations(account.locations);

  ServedLocation mapped;
  std::string locationName;
  if (!segments.empty()) {
    std::optional<ServedLocation> found = resolveLocationPath(account.locations, request.path);
    if (!found || pathKindOf(found->mapped) != PathKind::Folder) {
      result.status = 404;
      return result;
    }
    mapped = std::move(*found);
    locationName = displayName(parseLocation(mapped.folder + "\\"));
  }
  if (!text) {
    result.page = error;
    return result;
  }
  const RepeatCut cut = cutRepeatBlock(*text, RepeatKind::Listing);
  if (cut.result == RepeatCutResult::NoBlock) {
    result.page = *text;
    return result;
  }

  const std::string base = addressOf(segments, segments.size());
  // The head's values serve the tail too; the tail adds Version and DirInfo.
  VariableList head, tail;
  const auto both = [&head, &tail](std::string_view name, const std::string& value) {
    head.add(name, value);
    tail.add(name, value);
  };
  if (segments.empty()) {
    both("CurrPath", "/");
    both("HttpTitle", "/");
  } else {
    both("CurrPath", breadcrumb(segments, locationName));
    both("HttpTitle", escapeHtml(segments.size() == 1 ? std::string_view(locationName) : segments.back()));
    both("UpPath", "<a class=big href=" + addressOf(segments, segments.size() - 1) +
                       ">" + iconTag("UPDIR.GIF", "위로") + " 위로</a>");
  }

  std::vector<Row> folders, files;
  uint32_t bits = 0;
  const SortChoice choice = sortChoice(request.query);
  if (!segments.empty()) {
    std::string real = mapped.mapped;
    if (real.back() != '\\') real += '\\';
    bits = folderAttributes(mapped.folder, real);
    if (account.downloadRight) bits |= kDownloadLinks;
    if (account.playRight) bits |= kPlayLinks;
    if (bits & kListFolders) folders = folderRows(real);
    if (bits & kListFiles) files = fileRows(real, mapped.filter);
    // An explicit direction is the state this page is sorted by; the account's state follows it.
    if (choice.direction != 0) sortState = choice.direction > 0 ? sortState | choice.bit : sortState & ~choice.bit;
    sortRows(folders, choice, sortState);
    sortRows(files, choice, sortState);
    if (holdsMp3Files(real))
      both("ListenAll", "<a href=" + base + "ALL.PLS>" + iconTag("ListenAll.gif", "모두 듣기") + "</a> <a href=" + base +
                            "ALL.M3U title=\"M3U 재생목록\">M3U</a>");
    sortState = choice.key == SortKey::None ? 0 : sortState ^ choice.bit;
  }
  // Each header's link asks for what a click on it gives next: the other way for the key in use.
  for (const auto& key : kSortKeys) both(key.link, sortLink(key.letter, (sortState & key.bit) != 0));
  PageRenderer renderer(sources, request);
  renderPiece(renderer, cut.head, head, 5200 + 600, result.page);
  if (cut.result == RepeatCutResult::SyntaxError) {
    result.page += kSyntaxErrorText;
    return result;
  }

  tail.add("Version", versionText());
  if (segments.empty()) {
    for (size_t i = 0; i < locations.size(); ++i) {
      const Location& location = locations[i];
      Row row;
      row.isFolder = true;
      row.sizeText = "&lt;DIR&gt;";
      if (isBareDrive(location)) {
        row.time = "root";
      } else {
        const std::optional<FolderEntry> entry = entryOf(location.folder);
        row.time = entry && entry->isFolder ? timeCell(entry->writeTime) : "error";
      }
      const std::string shown = escapeHtml(displayName(location));
      const std::string icon = iconTag("DIR.GIF", "폴더") + " " + shown;
      const std::string cell =
          i < kLinkedLocations ? formatString(40, "<a href=/%d>", static_cast<int>(i)) + icon + "</a>" : icon;
      renderRow(renderer, cut.block, row, cell, result.page);
    }
    tail.add("DirInfo", formatString(40, "폴더 %d개", static_cast<int>(locations.size())));
  } else {
    FolderTotals totals;
    for (const Row& row : folders) {
      renderRow(renderer, cut.block, row, fileNameCell(row, base, bits), result.page);
      ++totals.folders;
    }
    for (const Row& row : files) {
      renderRow(renderer, cut.block, row, fileNameCell(row, base, bits), result.page);
      ++totals.files;
      totals.bytes += row.size;
    }
    std::string total = formatString(40, "%,u", totals.bytes) + "바이트";
    if (const std::string unit = readableSize(totals.bytes); !unit.empty()) total += " (" + unit + ")";
    tail.add("DirInfo", formatString(80, "폴더 %d개, 파일 %d개, 합계 ", totals.folders, totals.files) + total);
  }
  renderPiece(renderer, cut.tail, tail, 200, result.page);
  return result;
}

ListingPage buildListing(const ListingRequest& request, int& sortState) {
  RequestView view;
  view.path = request.path;
  view.query = request.query;
  HostedPageSources sources(request.webHostingFolder);
  return buildListing(view, {request.locations, request.downloadRight, request.playRight}, sources, sortState);
}

}  // namespace sx
