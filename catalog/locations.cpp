#include "catalog/locations.h"

#include "core/cp949.h"
#include "core/files.h"
#include "core/ini_document.h"
#include "core/path_component.h"
#include "core/settings.h"
#include "core/strings.h"

namespace sx {

namespace {

bool hasWildcard(std::string_view text) { return containsAnyOf(text, "*?"); }

// Calls part for each piece of text between separators (whole characters: a trail byte is never
// a separator).
template <class F>
void forEachPart(std::string_view text, std::string_view separators, F part) {
  // The last part is handed over even when it is empty, so "a;" gives "a" and "", and an empty
  // text gives one empty part. splitLocations drops such parts, while locationFromText refuses a
  // path because of them.
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = charLength(text, i);
    if (n == 1 && separators.find(text[i]) != std::string_view::npos) {
      part(text.substr(start, i - start));
      start = i + 1;
    }
    i += n;
  }
  part(text.substr(start));
}

}  // namespace

Location parseLocation(std::string_view text) {
  text = trimmed(text);
  Location out;
  // No folder name holds one, and the system would end the path at a NUL: the walk would enter
  // the folder before it again and again.
  if (hasControlByte(text)) {
    out.filter = std::string(kDefaultFilter);
    return out;
  }
  // "D:\Live\*.ogg" splits into folder "D:\Live\" and filter "*.ogg". "D:\Live" has no wildcard in
  // its last part, so it becomes folder "D:\Live\" with "*.mp3". A bare "*.ogg" leaves the folder
  // empty.
  long slash = findLastChar(text, '\\');
  std::string_view last = slash < 0 ? text : text.substr(static_cast<size_t>(slash) + 1);
  if (hasWildcard(last)) {
    out.folder = std::string(text.substr(0, text.size() - last.size()));
    out.filter = std::string(last);
  } else {
    out.folder = std::string(text);
    // An empty folder stays empty, because a lone "\" would name the root of the current drive.
    // Every non-empty folder leaves here ending in "\", which locationFromText relies on when it
    // drops the last character.
    if (!out.folder.empty() && out.folder.back() != '\\') out.folder += '\\';
  }
  if (out.filter.empty()) out.filter = std::string(kDefaultFilter);
  return out;
}

// Folder and filter are simply put together, so the folder must already end in "\", as
// parseLocation and checkFolderEntry leave it. Without it, "D:\Live" and "*.ogg" would read back
// as folder "D:\" with filter "Live*.ogg".
std::string locationText(const Location& location) {
  // Leaving the default out saves room under the joined limit and loses nothing but letter case,
  // since parseLocation puts "*.mp3" back.
  if (location.filter.empty() || equalsNoCase(location.filter, kDefaultFilter)) return location.folder;
  return location.folder + location.filter;
}

std::vector<std::string> splitLocations(std::string_view text) {
  std::vector<std::string> parts;
  forEachPart(text, ";", [&](std::string_view part) {
    part = trimmed(part);
    if (!part.empty()) parts.emplace_back(part);
  });
  return parts;
}

std::vector<Location> parseLocations(std::string_view text) {
  std::vector<Location> out;
  for (const std::string& part : splitLocations(text)) out.push_back(parseLocation(part));
  return out;
}

const char* locationMessage(LocationResult result) {
  switch (result) {
    case LocationResult::Ok: return "";
    case LocationResult::EmptyTitle: return "타이틀을 입력해야 합니다";
    case LocationResult::DuplicateTitle: return "중복된 타이틀입니다";
    case LocationResult::ReservedTitle: return "숫자만으로 된 타이틀이나 DefaulsGroup, CON 같은 이름은 쓸 수 없습니다";
    case LocationResult::InvalidTitle: return "타이틀에는 | = [ ] ; \\ / : * ? \" < > 를 쓸 수 없습니다";
    case LocationResult::TitleTooLong: return "타이틀은 영문 40자(한글 20자)까지 쓸 수 있습니다";
    case LocationResult::NoFolders: return "찾을 폴더가 비어있습니다";
    case LocationResult::LocationsTooLong:
      return "찾을 위치가 너무 깁니다. 모두 합해서 520 Byte를 넘을 수 없으니 폴더를 줄이거나 다른 그룹으로 나누세요";
    case LocationResult::EmptyFolder: return "검색할 폴더를 입력하세요";
    case LocationResult::InvalidFolder: return "폴더 이름에는 ; * ? 를 쓸 수 없습니다";
    case LocationResult::EmptyFilter: return "파일필터를 입력하세요";
    case LocationResult::InvalidFilter: return "파일필터가 잘못되었습니다";
  }
  // Reached only by a value outside the enumerators, as the switch names each of them.
  return "";
}

LocationResult checkLocation(const Location& location) {
  if (trimmed(location.folder).empty()) return LocationResult::EmptyFolder;
  if (containsAnyOf(location.folder, ";*?") || hasControlByte(location.folder)) return LocationResult::InvalidFolder;
  if (location.filter.empty()) return LocationResult::EmptyFilter;
  // A filter without a wildcard, such as "live.mp3", would be read back by parseLocation as a
  // folder name. A "\" in it would move the split between folder and filter, and a ";" would end
  // the location early.
  if (!hasWildcard(location.filter) || containsAnyOf(location.filter, ";\\") || hasControlByte(location.filter))
    return LocationResult::InvalidFilter;
  return LocationResult::Ok;
}

FilterChoice filterChoiceOf(std::string_view filter) {
  if (filter.empty() || equalsNoCase(filter, kDefaultFilter)) return FilterChoice::Mp3;
  if (filter == kAllFilesFilter) return FilterChoice::AllFiles;
  return FilterChoice::Custom;
}

LocationResult checkFolderEntry(std::string_view folder, FilterChoice choice, std::string_view customFilter,
                                Location* out) {
  Location location;
  location.folder = std::string(trimmed(folder));
  // Tested before back(), which must not be called on an empty string.
  if (location.folder.empty()) return LocationResult::EmptyFolder;
  if (location.folder.back() != '\\') location.folder += '\\';
  switch (choice) {
    case FilterChoice::Mp3: location.filter = std::string(kDefaultFilter); break;
    case FilterChoice::AllFiles: location.filter = std::string(kAllFilesFilter); break;
    // A blank custom filter stays empty here, so checkLocation answers EmptyFilter instead of the
    // default being put in silently.
    case FilterChoice::Custom: location.filter = std::string(trimmed(customFilter)); break;
  }
  LocationResult result = checkLocation(location);
  if (result == LocationResult::Ok && out) *out = std::move(location);
  return result;
}

LocationResult joinLocations(const std::vector<Location>& locations, std::string* out) {
  std::string joined;
  for (const Location& location : locations) {
    LocationResult result = checkLocation(location);
    if (result != LocationResult::Ok) return result;
    if (!joined.empty()) joined += ';';
    joined += locationText(location);
  }
  // A location that passed checkLocation adds at least its folder, so the joined text is empty
  // only when the list was.
  if (joined.empty()) return LocationResult::NoFolders;
  // The limit counts the stored bytes, with the separators and without the filters locationText
  // leaves out.
  if (joined.size() > kLocationsTextLimit) return LocationResult::LocationsTooLong;
  if (out) *out = std::move(joined);
  return LocationResult::Ok;
}

LocationResult checkGroupTitle(std::string_view title, std::string* out) {
  title = trimmed(title);
  // Must come before the digit test, which starts out true and would report an empty title as
  // reserved.
  if (title.empty()) return LocationResult::EmptyTitle;
  // Measured in bytes after trimming; a Korean character takes two bytes in CP949, so 20 of them
  // fill the 40.
  if (title.size() > kGroupTitleLimit) return LocationResult::TitleTooLong;
  // Titles are keys beside the numbered list "0", "1", ... and DefaulsGroup, and group list names.
  bool digits = true;
  for (char c : title) digits = digits && c >= '0' && c <= '9';
  if (digits || equalsNoCase(title, kCurrentGroupKey) || isDeviceName(title)) return LocationResult::ReservedTitle;
  if (containsAnyOf(title, "|=[];\\/:*?\"<>") || hasControlByte(title)) return LocationResult::InvalidTitle;
  if (out) *out = std::string(title);
  return LocationResult::Ok;
}

std::string groupEntry(std::string_view title, std::string_view description) {
  std::string entry(title);
  if (!description.empty()) {
    entry += '|';
    entry += description;
  }
  return entry;
}

void parseGroupEntry(std::string_view entry, std::string* title, std::string* description) {
  // The first bar is the right one because a valid title cannot hold any: "Jazz|live|old" gives
  // the title "Jazz" and the description "live|old".
  long bar = findChar(entry, '|');
  if (title) *title = std::string(bar < 0 ? entry : entry.substr(0, static_cast<size_t>(bar)));
  if (description) *description = bar < 0 ? std::string() : std::string(entry.substr(static_cast<size_t>(bar) + 1));
}

std::vector<LocationGroup> readGroups(Settings& settings) {
  std::vector<LocationGroup> groups;
  for (const std::string& entry : settings.readList(kFindGroupSection)) {
    LocationGroup g;
    parseGroupEntry(entry, &g.title, &g.description);
    // A listed title that fails checkGroupTitle still gets its row, but with empty locations.
    g.locations = currentGroupLocations(settings, g.title);
    groups.push_back(std::move(g));
  }
  return groups;
}

namespace {

// The numbered list with its closing empty entry, and one locations key per title.
bool setGroups(IniDocument& doc, const std::vector<LocationGroup>& groups) {
  int i = 0;
  for (const LocationGroup& g : groups) {
    if (!doc.set(kFindGroupSection, std::to_string(i++), groupEntry(g.title, g.description))) return false;
  }
  // With two groups this writes entries "0" and "1" and then an empty "2". Higher entries from a
  // longer earlier list are not removed here, so the empty one is what marks the end.
  if (!doc.set(kFindGroupSection, std::to_string(i), "")) return false;
  for (const LocationGroup& g : groups) {
    // Titles share the section with the list: a group titled "1" would overwrite list entry "1"
    // with its locations. One bad title makes the whole call return false.
    if (checkGroupTitle(g.title, nullptr) != LocationResult::Ok) return false;
    if (!doc.set(kFindGroupSection, g.title, g.locations)) return false;
  }
  return true;
}

}  // namespace

bool writeGroups(Settings& settings, const std::vector<LocationGroup>& groups) {
  return settings.update([&](IniDocument& doc) { return setGroups(doc, groups); });
}

std::string currentGroupTitle(Settings& settings) {
  std::string title = settings.value(kFindGroupSection, kCurrentGroupKey).value_or(std::string());
  return title.empty() ? std::string(kDefaultGroupTitle) : title;
}

bool setCurrentGroupTitle(Settings& settings, std::string_view title) {
  return settings.writeText(kFindGroupSection, kCurrentGroupKey, title);
}

std::string currentGroupLocations(Settings& settings, std::string_view title) {
  // A number would read an entry of the list, DefaulsGroup the current title.
  std::string key;
  // The lookup uses the trimmed title from the check, so blanks around the argument do not matter.
  if (checkGroupTitle(title, &key) != LocationResult::Ok) return std::string();
  return settings.value(kFindGroupSection, key).value_or(std::string());
}

std::string groupDescription(Settings& settings, std::string_view title) {
  for (const std::string& entry : settings.readList(kFindGroupSection)) {
    std::string t, description;
    parseGroupEntry(entry, &t, &description);
    if (equalsNoCase(t, title)) return description;
  }
  return std::string();
}

std::string groupFieldText(Settings& settings, std::string_view title) {
  std::string description = groupDescription(settings, title);
  return description.empty() ? currentGroupLocations(settings, title) : description;
}

bool locationFromText(std::string_view locations, std::string_view virtualPath, GroupLocation* out) {
  if (virtualPath.empty() || virtualPath[0] < '0' || virtualPath[0] > '9') return false;
  if (virtualPath.size() > 1 && virtualPath[1] != '\\') return false;
  std::string_view rest = virtualPath.size() > 2 ? virtualPath.substr(2) : std::string_view();
  if (!rest.empty()) {
    if (rest[0] == '\\' || rest[0] == '/' || findChar(rest, ':') >= 0 || hasControlByte(rest)) return false;
    bool safe = true;
    forEachPart(rest, "\\/", [&](std::string_view part) {
      if (onlyDotsAndBlanks(part)) safe = false;  // also the empty part
    });
    if (!safe) return false;
  }
  std::vector<Location> all = parseLocations(locations);
  size_t index = static_cast<size_t>(virtualPath[0] - '0');
  if (index >= all.size() || all[index].folder.empty()) return false;
  GroupLocation target;
  target.folder = all[index].folder;
  target.folder.pop_back();
  target.filter = all[index].filter;
  target.realPath = target.folder + "\\" + std::string(rest);
  if (target.realPath.size() > kVirtualPathLimit) return false;
  if (out) *out = std::move(target);
  return true;
}

bool groupLocation(Settings& settings, std::string_view title, std::string_view virtualPath, GroupLocation* out) {
  return locationFromText(currentGroupLocations(settings, title), virtualPath, out);
}

// ---- GroupListModel ----

void GroupListModel::load(Settings& settings) {
  rows_.clear();
  for (LocationGroup& g : readGroups(settings)) {
    Row row;
    // Copied before the group is moved from on the next line. save compares it with the edited
    // title to notice a rename.
    row.storedTitle = g.title;
    row.group = std::move(g);
    rows_.push_back(std::move(row));
  }
  changed_ = false;
}

bool GroupListModel::titleLocked(int row) const {
  return row >= 0 && static_cast<size_t>(row) < rows_.size() && rows_[row].group.title == kDefaultGroupTitle;
}

LocationResult GroupListModel::checkGroup(int row, std::string_view title, std::string_view description,
                                          const std::vector<Location>& locations, LocationGroup* out) const {
  // The size is cast to int because row may be -1 for a new group, which an unsigned comparison
  // would turn into a huge number.
  if (row >= static_cast<int>(rows_.size())) return LocationResult::EmptyTitle;
  LocationGroup g;
  // For the locked default group the caller's title is ignored rather than refused, so its other
  // fields can still be edited.
  if (titleLocked(row)) title = rows_[row].group.title;
  LocationResult result = checkGroupTitle(title, &g.title);
  if (result != LocationResult::Ok) return result;
  for (size_t i = 0; i < rows_.size(); ++i) {
    // The row's own title is skipped, so a group can be saved unchanged or with only its letter
    // case altered. With row -1 no index matches and every row is compared.
    if (static_cast<int>(i) != row && equalsNoCase(rows_[i].group.title, g.title)) return LocationResult::DuplicateTitle;
  }
  result = joinLocations(locations, &g.locations);
  if (result != LocationResult::Ok) return result;
  std::string d(trimmed(description));
  for (char& c : d)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  // The cut goes through boundaryLength because byte 80 may fall inside a two-byte character.
  d.resize(boundaryLength(d, kGroupDescriptionLimit));
  // "|" only separates the title; inside the description it is kept as it is.
  g.description = std::move(d);
  if (out) *out = std::move(g);
  return LocationResult::Ok;
}

int GroupListModel::add(std::string_view title, std::string_view description, const std::vector<Location>& locations,
                        LocationResult* result) {
  LocationGroup g;
  LocationResult r = checkGroup(-1, title, description, locations, &g);
  if (result) *result = r;
  if (r != LocationResult::Ok) return -1;
  // The empty stored title marks a row not yet in the settings, so save does not take it for a
  // renamed group.
  rows_.push_back(Row{std::move(g), std::string()});
  changed_ = true;
  return static_cast<int>(rows_.size()) - 1;
}

int GroupListModel::replace(int row, std::string_view title, std::string_view description,
                            const std::vector<Location>& locations, LocationResult* result) {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
    if (result) *result = LocationResult::EmptyTitle;
    return -1;
  }
  LocationGroup g;
  LocationResult r = checkGroup(row, title, description, locations, &g);
  if (result) *result = r;
  if (r != LocationResult::Ok) return -1;
  // Only the group is replaced; storedTitle keeps the title from the settings, however often the
  // row is renamed before save.
  rows_[row].group = std::move(g);
  changed_ = true;
  return row;
}

int GroupListModel::remove(int row) {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return -1;
  rows_.erase(rows_.begin() + row);
  changed_ = true;
  if (rows_.empty()) return -1;
  // Of three rows, removing row 0 returns 0, the row that moved up, and removing row 2 returns 1,
  // the new last one.
  return row < static_cast<int>(rows_.size()) ? row : static_cast<int>(rows_.size()) - 1;
}

bool GroupListModel::save(Settings& settings) {
  if (!changed_) return true;
  std::string current = currentGroupTitle(settings);
  std::string renamedTo;
  for (const Row& row : rows_) {
    // The current group is found ignoring case, but the new title is compared exactly, so a change
    // from "jazz" to "Jazz" also updates the current title.
    if (!row.storedTitle.empty() && equalsNoCase(row.storedTitle, current) && row.group.title != row.storedTitle)
      renamedTo = row.group.title;
  }
  std::vector<LocationGroup> groups;
  for (const Row& row : rows_) groups.push_back(row.group);
  // The list and the current title go into the same update, so that the current title does not
  // point at a name the list no longer has.
  bool written = settings.update([&](IniDocument& doc) {
    if (!setGroups(doc, groups)) return false;
    return renamedTo.empty() || doc.set(kFindGroupSection, kCurrentGroupKey, renamedTo);
  });
  // On failure the stored titles and the changed mark stay as they were, so a later save tries
  // again and still sees the rename.
  if (!written) return false;
  // The written titles become the new baseline; otherwise the next save would compare against
  // names that are gone.
  for (Row& row : rows_) row.storedTitle = row.group.title;
  changed_ = false;
  return true;
}

}  // namespace sx
