// Search locations and their groups. This is the one place that splits, joins and checks the
// locations text of a group, and the codec of the FindGroup section; every reader of a locations
// key goes through it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class Settings;

constexpr size_t kLocationsTextLimit = 520;  // bytes of a group's locations key
constexpr size_t kGroupTitleLimit = 40;
constexpr size_t kGroupDescriptionLimit = 80;
constexpr size_t kVirtualPathLimit = 259;  // longest real path groupLocation hands out
constexpr std::string_view kDefaultFilter = "*.mp3";
constexpr std::string_view kAllFilesFilter = "*.*";
constexpr std::string_view kDefaultGroupTitle = "기본검색";
constexpr std::string_view kFindGroupSection = "FindGroup";
constexpr std::string_view kCurrentGroupKey = "DefaulsGroup";

// ---- one location ----

struct Location {
  std::string folder;  // ends with "\"; empty when the text named no folder or held a byte below 32
  std::string filter;  // never empty: "*.mp3" when none was given
};

// Splits a location text (blanks trimmed): the part after the last "\" is a filter only if it
// holds "*" or "?"; otherwise it is a folder name and gets its "\". An empty filter is "*.mp3".
Location parseLocation(std::string_view text);
// The stored form: folder and filter, the filter left out when it is "*.mp3" (ASCII case ignored).
std::string locationText(const Location& location);

// ---- a group's locations text ----

// The parts between ";", trimmed, empty ones left out.
std::vector<std::string> splitLocations(std::string_view text);
std::vector<Location> parseLocations(std::string_view text);

// ---- results of the checks, with the texts the dialogs show ----

enum class LocationResult {
  Ok = 0,
  EmptyTitle,        // 타이틀을 입력해야 합니다
  DuplicateTitle,    // 중복된 타이틀입니다
  ReservedTitle,     // all digits, DefaulsGroup or a device name: the title would clash with a key or a file
  InvalidTitle,      // a character a settings key or a file name cannot hold
  TitleTooLong,      // more than 40 bytes
  NoFolders,         // 찾을 폴더가 비어있습니다
  LocationsTooLong,  // the joined text would pass 520 bytes (refused, never cut)
  EmptyFolder,       // 검색할 폴더를 입력하세요
  InvalidFolder,     // ";" (the separator), "*" or "?" (would read back as a filter) in a folder
  EmptyFilter,       // 파일필터를 입력하세요
  InvalidFilter,     // no "*" or "?", or a ";" or "\" in it: 파일필터가 잘못되었습니다
};
// The Korean text shown for a result ("" for Ok).
const char* locationMessage(LocationResult result);

// Other texts of the location dialogs and the refresh dialog.
constexpr const char* kMsgSelectToEdit = "수정할 항목을 선택하세요";
constexpr const char* kMsgSelectToDelete = "삭제할 항목을 선택하세요";
constexpr const char* kMsgConfirmDeleteGroup = "선택한 찾을 위치를 삭제합니다";
constexpr const char* kMsgConfirmDeleteFolder = "선택한 폴더를 삭제합니다";
constexpr const char* kMsgConfirmDiscard = "변경한 내용을 버리고 종료합니다";
constexpr const char* kMsgSelectDrive = "드라이브를 선택하세요";
constexpr const char* kMsgBrowseFolderTitle = "찾을 디렉토리를 입력하세요";

// A location as the folder dialog or a stored text gives it: folder not empty and free of ";",
// "*" and "?"; filter with "*" or "?" and without ";" and "\".
LocationResult checkLocation(const Location& location);

// The filter choices of the folder dialog (the radio buttons' identifiers).
enum class FilterChoice { Mp3 = 102, AllFiles = 103, Custom = 104 };
// The choice a stored filter opens with: empty or "*.mp3" Mp3, "*.*" AllFiles, else Custom.
FilterChoice filterChoiceOf(std::string_view filter);
// The folder dialog's "입력": trims, appends the folder's "\", picks the filter and checks both.
LocationResult checkFolderEntry(std::string_view folder, FilterChoice choice, std::string_view customFilter,
                                Location* out);

// Joins locations with ";" (each checked). An empty result is NoFolders; more than 520 bytes is
// LocationsTooLong and out is left alone.
LocationResult joinLocations(const std::vector<Location>& locations, std::string* out);

// A group title: trimmed into out; refused when empty, longer than 40 bytes, all digits,
// "DefaulsGroup" or a device name (CON, NUL, COM1, ...), or holding "|", "=", "[", "]", ";", a
// byte below 32 or a character a file name cannot hold.
LocationResult checkGroupTitle(std::string_view title, std::string* out);

// ---- the FindGroup section ----

struct LocationGroup {
  std::string title;
  std::string description;
  std::string locations;  // the stored text
};

// Numbered list entry: the title, or the title, "|" and the description.
std::string groupEntry(std::string_view title, std::string_view description);
// Splits an entry at its first "|".
void parseGroupEntry(std::string_view entry, std::string* title, std::string* description);

// Every group in list order, each with its locations key (empty when the key is absent).
std::vector<LocationGroup> readGroups(Settings& settings);
// Writes, in one rewrite, the numbered list with an empty entry after the last, and one locations
// key per title. Keys of groups no longer listed stay as they are.
bool writeGroups(Settings& settings, const std::vector<LocationGroup>& groups);

// DefaulsGroup, or "기본검색" when it is empty.
std::string currentGroupTitle(Settings& settings);
bool setCurrentGroupTitle(Settings& settings, std::string_view title);

// The locations text of the group titled title (the one the main window's combo shows). A title
// that could not have been stored (a number, DefaulsGroup, ...) has none.
std::string currentGroupLocations(Settings& settings, std::string_view title);
// The description part of the group's list entry (title compared ignoring ASCII case), or "".
std::string groupDescription(Settings& settings, std::string_view title);
// What the main window's location field shows for the group: its description when it has one,
// otherwise its locations text.
std::string groupFieldText(Settings& settings, std::string_view title);

// The target of a virtual folder text of the HTTP server.
struct GroupLocation {
  std::string folder;    // the location's folder without its trailing "\"
  std::string filter;    // "*.mp3" when the location has none
  std::string realPath;  // folder + "\" + rest
};
// virtualPath is a digit N (the location's index, from 0), then "\" or nothing, then the path
// below that location. Refused (false): no digit; another character after it; a rest that starts
// with "\" or holds ":", a byte below 32, or a component (between "\" or "/") that is empty or made
// only of dots and blanks; no N-th location or one without a folder; a real path past 259 bytes.
bool groupLocation(Settings& settings, std::string_view title, std::string_view virtualPath, GroupLocation* out);
// The same over a locations text.
bool locationFromText(std::string_view locations, std::string_view virtualPath, GroupLocation* out);

// ---- the location manager's rows ----

class GroupListModel {
 public:
  struct Row {
    LocationGroup group;
    std::string storedTitle;  // the title in the file when loaded; empty for an added row
  };

  void load(Settings& settings);
  const std::vector<Row>& rows() const { return rows_; }
  bool changed() const { return changed_; }
  // The title an empty manager proposes for its first group.
  std::string proposedTitle() const { return rows_.empty() ? std::string(kDefaultGroupTitle) : std::string(); }
  // The default group keeps its title: the group dialog disables the field.
  bool titleLocked(int row) const;

  // The group dialog's "입력" for row (-1 when adding): checks the title (duplicates against the
  // other rows, ASCII case ignored), joins the locations, and cuts the description to 80 bytes.
  LocationResult checkGroup(int row, std::string_view title, std::string_view description,
                            const std::vector<Location>& locations, LocationGroup* out) const;
  // Appends or replaces after the same checks; the row index of the group, or -1 with *result set.
  int add(std::string_view title, std::string_view description, const std::vector<Location>& locations,
          LocationResult* result);
  int replace(int row, std::string_view title, std::string_view description, const std::vector<Location>& locations,
              LocationResult* result);
  // Removes the row; returns the row to select afterwards (the one now at its place, or the last), -1 when none.
  int remove(int row);

  // Writes every row, and moves DefaulsGroup along when the current group was renamed.
  bool save(Settings& settings);

 private:
  std::vector<Row> rows_;
  bool changed_ = false;
};

}  // namespace sx
