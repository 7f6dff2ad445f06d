// Search over the catalogue lists: the query from the search form, the term matcher, the scan of
// one list file and a whole search over a group's locations and the backup-CD catalogues.
// Portable: the main window's search thread and "sonarix-cli search" run the same code and differ
// only in their SearchSink.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/list_file.h"

namespace sx {

// ---- the search method (SetSearchMethod) ----
constexpr int kMatchModeMask = 0x0F;
constexpr int kMatchContains = 0;  // 포함
constexpr int kMatchPrefix = 1;    // 앞부분일치
constexpr int kMatchWhole = 2;     // 전부일치
constexpr int kIgnoreCase = 0x10;
constexpr int kIgnoreBlanks = 0x20;
constexpr int kAndWords = 0x200;
constexpr int kOrWords = 0x400;
constexpr int kDefaultSearchMethod = 560;  // contains, ignore blanks, ignore case, AND

// ---- the general search's targets (SelSrchTarget): bit n is check box 100 + n ----
constexpr int kTargetCount = 15;
constexpr int kAllTargets = 0x7FFF;
constexpr int kDefaultSearchTargets = 8319;  // bits 0 to 6 and 13

constexpr int kDefaultRowCap = 1000;     // DispSrchFileQty
constexpr int kStopCheckLines = 16384;   // lines between two looks at the stop flag
constexpr int kResultColumns = 25;

// Location kinds of column 24: a disk location has the length of its folder text.
constexpr int kKindBackupCd = -1;
constexpr int kKindRemote = -3;

// ---- texts ----
constexpr const char* kMsgNoItemTerm = "찾을 문자열을 한 항목 이상 입력해야 합니다";
constexpr const char* kMsgNoSearchText = "찾을 문자열을 입력해야 합니다";
constexpr const char* kMsgNoLocation = "찾을 디렉토리를 설정해야 합니다";
constexpr const char* kMsgNeedsRefresh = "찾을 위치 %s%s는 새로고침을 해야 검색이 됩니다";  // folder, filter
constexpr const char* kMsgNoRemoteList = "%s의 목록파일이 없습니다";                      // server name
constexpr const char* kMsgDeviceCatalogue = "%s 는 장치 이름이라 CD 목록으로 읽지 않았습니다";  // file name
constexpr const char* kMsgNothingFound = "찾는 파일이 하나도 없습니다";
constexpr const char* kCapRowLabel = "^^";
constexpr const char* kCapRowText = "더 이상은 표시하지 않습니다...";

// ---- the query ----

// The item search's terms in query order, with the main window's controls they come from.
enum ItemTerm { kFileNameTerm, kTitleTerm, kArtistTerm, kAlbumTerm, kYearTerm, kCommentTerm, kGenreTerm, kItemTermCount };
constexpr int kItemTermControls[kItemTermCount] = {91, 90, 92, 93, 94, 96, 95};
constexpr int kSearchTextControl = 98;

// What the search form holds.
struct SearchForm {
  bool general = true;
  std::string searchText;            // combo 98
  std::string items[kItemTermCount]; // ItemTerm order
};

struct Query {
  bool general = true;
  int method = kDefaultSearchMethod;
  std::vector<std::string> terms;  // seven prepared terms (item search) or one (general search)
  bool hasWildcard = false;        // a term holds "*" or "?" (they stand for themselves)
};

// Reads the form as the method says. On an empty query: false, *error the message and *focus the
// control to focus (91 for the item search, 98 for the general search).
bool buildQuery(const SearchForm& form, int method, Query* out, const char** error, int* focus);

// One term against one value ("*": the value is not empty; "@": it is empty; "|" any part, else
// "&" every part; "!" a part that must not occur). The case and blank options of method apply to
// a copy of the value; the term is already prepared. The match-mode bits are not looked at.
bool matchTerm(std::string_view term, std::string_view value, int method);

// ---- result rows ----

struct FoundRow {
  std::string_view label;        // column 0
  std::string_view folder;       // column 1, with its trailing "\"
  std::string_view name;         // column 2
  const CatalogueEntry* entry;   // columns 3 to 23
  int kind;                      // column 24
};

extern const char* const kResultColumnHeaders[kResultColumns];
extern const int kResultColumnWidths[kResultColumns];  // horizontal dialog units
// The text of a column: 3 is empty for track 0 and 255, 12 to 23 are empty without a continuation
// line, 24 is the kind in decimal.
// A file without a version-1 tag fills the main columns 3 to 9 from their version-2 twins.
std::string rowColumn(const FoundRow& row, int column);
// Whether the row's file has no version-1 tag, so its main columns show version-2 values.
bool mainColumnsFromVersion2(const FoundRow& row);
// The same text as a view into the row, or into digits for the numbers of columns 3 and 24.
struct ColumnDigits {
  char text[24];
};
std::string_view columnText(const FoundRow& row, int column, ColumnDigits& digits);
// The row icon's index by extension (ASCII case ignored): 0 mp3, 1 nwc/enc, 2 video, 3 rm,
// 4 txt/___, 5 archives, 6 anything else.
int mediaIcon(std::string_view fileName);

// Where the rows go. Called on the searching thread.
class SearchSink {
 public:
  virtual ~SearchSink() = default;
  // A found row below the row cap.
  virtual void addRow(const FoundRow& row) = 0;
  // The one row at the cap ("^^" and "더 이상은 표시하지 않습니다...").
  virtual void addCapRow() = 0;
  // After each list file: the counts so far (controls 115 and 112).
  virtual void showCounts(long long found, long long scanned) = 0;
  // SelSrchTarget, read for every list anew.
  virtual int searchTargets() = 0;
  // Every 16 384 lines: gives the processor away for 1 ms, so the user interface stays quick.
  virtual void yieldProcessor();
};

struct SearchCounts {
  long long found = 0;
  long long scanned = 0;
};

// One list file to scan.
struct ListScan {
  std::string path;    // the list file
  int kind = 0;        // folder length, kKindBackupCd or kKindRemote
  std::string folder;  // disk location: its upper-cased folder (the compared path starts after it)
  std::string label;   // column 0; a section line of a merged CD catalogue replaces what follows
                       // its first labelKeep bytes by the section's title
  size_t labelKeep = 0;
};

// Scans one list into the sink (rows numbered by counts.found: the row at rowCap becomes the cap
// row, later ones are only counted). False when stopped; a list that cannot be opened adds
// nothing and gives true.
bool searchList(const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts, SearchSink& sink,
                const std::atomic<bool>& stop);

// ---- a whole search ----

// A remote server the user is logged into, with its list file.
struct RemoteList {
  std::string serverName;
  std::string listPath;
};

struct SearchRequest {
  std::string locations;   // the group's locations text (FindGroup)
  std::string listFolder;  // the folder of the list files and CD catalogues, ending with "\"
  SearchForm form;
  int method = kDefaultSearchMethod;
  bool backupCds = false;          // check box 119
  bool remoteServers = true;       // check box 113
  std::vector<RemoteList> remotes; // logged-in servers
  int rowCap = kDefaultRowCap;
  // The volume label of a disk location's drive ("" when it cannot be had: "<Unusable>").
  std::function<std::string(std::string_view folder)> volumeLabel;
};

struct SearchOutcome {
  SearchCounts counts;
  bool stopped = false;
  std::string message;  // the pending message, "" for none (not shown when stopped)
  int focus = 0;        // the control to focus after the message
};

// The location label of column 0: "[HDD] " and the volume label ("<Unusable>" when empty), or
// "[server] " for a network folder.
std::string diskLocationLabel(std::string_view folder, const std::function<std::string(std::string_view)>& volumeLabel);

// The locations in order, then the "*.cdl" and "*.cds" files when asked, then the remote lists.
SearchOutcome runSearch(const SearchRequest& request, SearchSink& sink, const std::atomic<bool>& stop);

}  // namespace sx
