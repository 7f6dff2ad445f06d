// The main columns of a result row for files with and without a version-1 tag: without one, every
// main tag column (track to comment) shows its version-2 twin; with one, the version-1 values stay,
// blanks included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/list_file.h"
#include "catalog/search.h"

namespace {

// Frames in the continuation line's order: title, artist, album, year, comment, genre, track, ...
constexpr char kFrames[] =
    "\\\"V2 Title\" \"V2 Artist\" \"V2 Album\" \"2003\" \"V2 note\" \"Ballad\" \"7\" \"\" \"\" \"\" \"\" \"LAME\"";

struct Case {
  const char* what;
  const char* mainLine;
  bool frames;
  std::vector<std::string> columns3to9;  // track, title, artist, album, year, genre, comment
  bool fromVersion2;
};

TEST(ResultRow, MainColumnsFallBackToVersion2OnlyWithoutAVersion1Tag) {
  const Case cases[] = {
      {"no version-1 tag: every main column from version 2",
       "\"D:\\M\\a.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\" \"3:00\"", true,
       {"7", "V2 Title", "V2 Artist", "V2 Album", "2003", "Ballad", "V2 note"}, true},
      {"a version-1 tag with blanks keeps its blanks",
       "\"D:\\M\\b.mp3\" \"V1 Title\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\" \"3:00\"", true,
       {"", "V1 Title", "", "", "", "", ""}, false},
      {"a version-1 tag keeps its values",
       "\"D:\\M\\c.mp3\" \"T\" \"A\" \"B\" \"1999\" \"c\" 3 -2 \"Pop\" \"\" \"3:00\"", true,
       {"3", "T", "A", "B", "1999", "Pop", "c"}, false},
      {"no tag at all and no frames: blank",
       "\"D:\\M\\d.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\" \"3:00\"", false,
       {"", "", "", "", "", "", ""}, false},
  };
  for (const Case& c : cases) {
    auto entry = std::make_unique<sx::CatalogueEntry>();
    sx::parseMainLine(c.mainLine, *entry);
    if (c.frames) sx::parseContinuationLine(kFrames, *entry);
    const sx::FoundRow row{"[HDD] M", "D:\\M\\", "x.mp3", entry.get(), 7};
    std::vector<std::string> got;
    for (int column = 3; column <= 9; ++column) got.push_back(sx::rowColumn(row, column));
    EXPECT_EQ(got, c.columns3to9) << c.what;
    EXPECT_EQ(sx::mainColumnsFromVersion2(row), c.fromVersion2) << c.what;
    // The version-2 columns themselves are never touched.
    EXPECT_EQ(sx::rowColumn(row, 13), c.frames ? "V2 Title" : "") << c.what;
  }
}

}  // namespace
