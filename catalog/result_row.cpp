// The 25 columns of a result row and its icon.
#include <string>

#include "catalog/search.h"
#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

const char* const kResultColumnHeaders[kResultColumns] = {
    "자료위치", "파일위치", "파일명",     "트랙",   "제목",     "가수",   "앨범",     "발표연대", "장르",
    "설명",     "MP3정보",  "연주시간",   "V2트랙", "V2제목",   "V2가수", "V2앨범",   "V2발표연대", "V2장르",
    "V2설명",   "작곡",     "원래가수",   "저작권", "홈페이지", "엔코딩", "MediaType"};

const int kResultColumnWidths[kResultColumns] = {16, 60, 60, 16, 70, 60, 60, 20, 40, 80, 40, 20, 16,
                                                 70, 60, 60, 20, 40, 80, 40, 40, 40, 40, 40, 20};

namespace {
// The frame (kContinuationFrames index) shown in columns 12 to 23.
constexpr int kFrameOfColumn[12] = {6, 0, 1, 2, 3, 5, 4, 7, 8, 9, 10, 11};
// Columns 3 to 9 (track to comment) have their version-2 twin nine columns on.
constexpr int kVersion2Offset = 9;

// The fields are C strings, so a non-zero first character means not empty. Track and genre do not
// count: an entry that has only these is treated as having no version-1 tag.
bool hasVersion1Tag(const CatalogueEntry& e) { return *e.title || *e.artist || *e.album || *e.year || *e.comment; }

// A file without a version-1 tag shows its version-2 values in the main columns.
std::string_view mainOrVersion2(const CatalogueEntry& e, std::string_view main, int column) {
  if (!main.empty() || hasVersion1Tag(e) || !e.hasFrames) return main;
  // The title, column 4, has its twin at 4 + 9 = 13; less the 12 at which the table starts, that
  // is index 1, which gives frame 0.
  return e.frame(kFrameOfColumn[column + kVersion2Offset - 12]);
}

// Writes the digits backwards from the end of the buffer: -12 stores '2', '1', then '-'. The view
// points into digits, so the buffer must outlive it.
std::string_view decimal(int value, ColumnDigits& digits) {
  char* end = digits.text + sizeof digits.text;
  char* p = end;
  // Negating in unsigned arithmetic keeps the smallest int from overflowing.
  unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // The body runs at least once, so that 0 yields "0" and not an empty text.
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0) *--p = '-';
  return std::string_view(p, static_cast<size_t>(end - p));
}
}  // namespace

// Columns 0, 1, 2 and 24 come from the row itself and work without an entry; the others are empty
// when there is none. The result may point into digits, so a caller that keeps it longer has to
// copy it, as rowColumn does.
std::string_view columnText(const FoundRow& row, int column, ColumnDigits& digits) {
  if (column == 0) return row.label;
  if (column == 1) return row.folder;
  if (column == 2) return row.name;
  if (column == 24) return decimal(row.kind, digits);
  const CatalogueEntry* e = row.entry;
  if (!e || column < 0 || column >= kResultColumns) return {};
  switch (column) {
    // Track 0 and 255 count as no track, which lets the version-2 track take the place.
    case 3: return mainOrVersion2(*e, e->track == 0 || e->track == 255 ? std::string_view() : decimal(e->track, digits),
                                  column);
    case 4: return mainOrVersion2(*e, e->title, column);
    case 5: return mainOrVersion2(*e, e->artist, column);
    case 6: return mainOrVersion2(*e, e->album, column);
    case 7: return mainOrVersion2(*e, e->year, column);
    case 8: return mainOrVersion2(*e, e->genre, column);
    case 9: return mainOrVersion2(*e, e->comment, column);
    case 10: return e->summary;
    case 11: return e->playTime;
    default: return e->hasFrames ? std::string_view(e->frame(kFrameOfColumn[column - 12])) : std::string_view();
  }
}

// The same test as in mainOrVersion2, although there a main value that is not empty, such as a
// track or genre, still wins.
bool mainColumnsFromVersion2(const FoundRow& row) {
  return row.entry && row.entry->hasFrames && !hasVersion1Tag(*row.entry);
}

std::string rowColumn(const FoundRow& row, int column) {
  ColumnDigits digits;
  return std::string(columnText(row, column, digits));
}

// Only the part after the last dot counts, in either case: "a.b.MP3" gives 0. No dot, nothing
// after it or an extension outside the table gives 6.
int mediaIcon(std::string_view fileName) {
  long dot = findLastChar(fileName, '.');
  if (dot < 0) return 6;
  std::string_view ext = fileName.substr(static_cast<size_t>(dot) + 1);
  struct Kind {
    const char* ext;
    int icon;
  };
  static constexpr Kind kinds[] = {{"mp3", 0}, {"nwc", 1}, {"enc", 1}, {"mpg", 2}, {"mpeg", 2}, {"avi", 2},
                                   {"asf", 2}, {"wmv", 2}, {"rm", 3},  {"txt", 4}, {"___", 4},  {"zip", 5},
                                   {"lha", 5}, {"rar", 5}, {"alz", 5}, {"ace", 5}, {"z", 5},    {"arj", 5}};
  for (const Kind& k : kinds)
    if (equalsNoCase(ext, k.ext)) return k.icon;
  return 6;
}

}  // namespace sx
