/*
 * Checks a search from the typed words to the finished rows. buildQuery turns a form and method
 * bits into terms, matchTerm compares one term with one value, and the list scans hand matching
 * entries to a sink as rows and counts. The same query is run along several routes, such as one
 * plain reader, a scan that passes over entries, or chunks on several threads, and the routes must
 * agree in rows, order and counts. SearchCounts is carried from list to list, so the values it
 * starts with decide where the row cap and the stop checks fall.
 */
#include "catalog/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/search_internal.h"
#include "core/memory.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::Query;
using sx::SearchForm;

// Method bits that are joined with "|" in the tables below. Prefix and whole are alternative match
// modes; with neither of them a word may stand anywhere in the value.
constexpr int kCase = sx::kIgnoreCase;
constexpr int kBlanks = sx::kIgnoreBlanks;
constexpr int kAnd = sx::kAndWords;
constexpr int kOr = sx::kOrWords;
constexpr int kPrefix = sx::kMatchPrefix;
constexpr int kWhole = sx::kMatchWhole;

SearchForm generalForm(const std::string& text) {
  SearchForm f;
  f.general = true;
  f.searchText = text;
  return f;
}

SearchForm itemForm(int term, const std::string& text) {
  SearchForm f;
  f.general = false;
  // Only this slot is filled. The other item terms stay empty, and an empty term sets no
  // condition.
  f.items[term] = text;
  return f;
}

TEST(BuildQuery, GeneralSearchWordsAndModes) {
  struct Case {
    const char* text;
    int method;
    const char* term;
  };
  // Prefix and whole modes work through quotes inside the term. The compared fields stand in
  // quotes themselves, so "LOVE with an opening quote fits only where a field begins, and "LOVE"
  // with both quotes only a complete field. AND wins when both word options are set, and without
  // either option the blank stays part of the phrase or is dropped with kBlanks.
  const Case cases[] = {
      {"love song", sx::kDefaultSearchMethod, "LOVE&SONG"},
      {"  love \t  song  ", kCase | kAnd, "LOVE&SONG"},  // trimmed, one "&" for a run of blanks
      {"love song", kCase | kOr, "LOVE|SONG"},
      {"love song", 0, "love song"},                    // the phrase with its blank
      {"love song", kBlanks, "lovesong"},
      {" love ", 0, "love"},                            // words are trimmed in every mode
      {"a | b&c", 0, "a|b&c"},
      {"love song", kPrefix | kCase | kAnd, "\"LOVE&\"SONG"},
      {"love !song", kWhole | kCase | kAnd, "\"LOVE\"&!\"SONG\""},  // "!" stays outside the quote
      {"*", kPrefix | kCase, "*"},                      // the special terms stay special
      {"@", kWhole, "@"},
      {"똠a b", kCase | kBlanks | kAnd, "똠A&B"},       // the trail byte "c" of 똠 is not upper-cased
      {"love song", kCase | kBlanks | kAnd | kOr, "LOVE&SONG"},
  };
  for (const Case& c : cases) {
    Query q;
    const char* error = nullptr;
    int focus = 0;
    ASSERT_TRUE(sx::buildQuery(generalForm(c.text), c.method, &q, &error, &focus)) << c.text;
    EXPECT_TRUE(q.general);
    // A general search keeps its words in one term with the operators inside it. This has to be an
    // ASSERT, because the next line reads terms[0].
    ASSERT_EQ(q.terms.size(), 1u) << c.text;
    EXPECT_EQ(q.terms[0], c.term) << c.text << " " << c.method;
  }
}

TEST(BuildQuery, ItemTermsArePreparedAndQuotedInPrefixAndWholeModes) {
  struct Case {
    int term;
    const char* text;
    int method;
    const char* prepared;
  };
  const Case cases[] = {
      {sx::kTitleTerm, "love song", sx::kDefaultSearchMethod, "LOVESONG"},  // no AND/OR in item terms
      {sx::kFileNameTerm, " a b ", kCase, " A B "},                         // nor trimming in contains mode
      {sx::kArtistTerm, "!boa", kPrefix | kCase, "!\"BOA"},
      {sx::kArtistTerm, "boa|god", kWhole | kCase, "\"BOA\"|\"GOD\""},
      {sx::kAlbumTerm, "*", kPrefix, "*"},
      {sx::kGenreTerm, "pop", 0, "pop"},
  };
  for (const Case& c : cases) {
    Query q;
    // The error and focus pointers may be null when the caller doesn't want them.
    ASSERT_TRUE(sx::buildQuery(itemForm(c.term, c.text), c.method, &q, nullptr, nullptr)) << c.text;
    ASSERT_EQ(q.terms.size(), static_cast<size_t>(sx::kItemTermCount));
    // The item terms keep their fixed positions: a term left empty in the form must come out as an
    // empty text in its own slot, not be dropped.
    for (int t = 0; t < sx::kItemTermCount; ++t) EXPECT_EQ(q.terms[t], t == c.term ? c.prepared : "") << c.text;
  }
}

TEST(BuildQuery, EmptyQueriesGiveTheirMessageAndFocus) {
  struct Case {
    SearchForm form;
    int method;
    const char* message;
    int focus;
  };
  // General words are trimmed in each mode, so blanks alone are no search text whatever the
  // method. An item term made of blanks is empty here because the default method removes blanks.
  const Case cases[] = {
      {generalForm(""), sx::kDefaultSearchMethod, sx::kMsgNoSearchText, 98},
      {generalForm("   "), sx::kDefaultSearchMethod, sx::kMsgNoSearchText, 98},
      {generalForm("   "), kAnd, sx::kMsgNoSearchText, 98},
      {itemForm(sx::kTitleTerm, ""), sx::kDefaultSearchMethod, sx::kMsgNoItemTerm, 91},
      {itemForm(sx::kGenreTerm, "  "), sx::kDefaultSearchMethod, sx::kMsgNoItemTerm, 91},
  };
  for (const Case& c : cases) {
    Query q;
    const char* error = nullptr;
    int focus = 0;
    EXPECT_FALSE(sx::buildQuery(c.form, c.method, &q, &error, &focus));
    EXPECT_STREQ(error, c.message);
    EXPECT_EQ(focus, c.focus);
  }
  // A blank is a condition of its own when blanks count.
  Query q;
  EXPECT_TRUE(sx::buildQuery(itemForm(sx::kGenreTerm, " "), 0, &q, nullptr, nullptr));
  EXPECT_TRUE(sx::buildQuery(generalForm("lo?e"), 0, &q, nullptr, nullptr));
  EXPECT_TRUE(q.hasWildcard);
  // The same Query is used again after the "lo?e" search, so buildQuery has to reset hasWildcard
  // and not merely set it.
  EXPECT_TRUE(sx::buildQuery(generalForm("love"), 0, &q, nullptr, nullptr));
  EXPECT_FALSE(q.hasWildcard);
}

TEST(MatchTerm, Table) {
  struct Case {
    const char* term;
    const char* value;
    int method;
    bool match;
  };
  // The term is expected as buildQuery prepares it, already in upper case when case is ignored,
  // while the value comes as it stands in the list. That is why "LOVE" with method 0 fails on "i
  // love you". "!A|!B" fails on "ab" because both parts are present, and holds for "a" through its
  // second part. The value "\x8c" "c" is written in two pieces since a c directly after the escape
  // would be read as another hex digit.
  const Case cases[] = {
      {"*", "", kCase, false},
      {"*", " ", kCase | kBlanks, true},  // judged before the blanks go
      {"@", "", 0, true},
      {"@", "x", 0, false},
      {"LOVE", "i love you", kCase, true},
      {"LOVE", "i love you", 0, false},
      {"LOVESONG", "love song", kCase | kBlanks, true},
      {"LOVESONG", "love song", kCase, false},
      {"A B", "xa bx", kCase, true},
      {"A B", "a  b", kCase, false},
      {"A|B", "xbx", kCase, true},
      {"A|B", "xx", kCase, false},
      {"A&B", "ba", kCase, true},
      {"A&B", "a", kCase, false},
      {"A|B&C", "b&c", kCase, true},  // with "|" the "&" is an ordinary character
      {"A|B&C", "bc", kCase, false},
      {"!X", "abc", kCase, true},
      {"!X", "axc", kCase, false},
      {"A&!B", "ac", kCase, true},
      {"A&!B", "ab", kCase, false},
      {"!A|!B", "ab", kCase, false},
      {"!A|!B", "a", kCase, true},
      {"c", "똠", 0, false},   // 똠 is 8C 63: its trail byte is no "c"
      {"C", "똠", kCase, false},
      {"C", "똠c", kCase, true},
      {"똠", "x똠", kCase, true},
      {"c", "\x8c" "c", 0, false},
      {"\"LOVE", "\"x\"\"love me\"", kCase, true},
      {"\"LOVE\"", "\"x\"\"love me\"", kCase, false},
      {"", "abc", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::matchTerm(c.term, c.value, c.method), c.match) << c.term << " in " << c.value;
}

// The prefilter's needle search against building the folded (and squashed) text and searching it.
TEST(FoldedNeedle, AgreesWithFoldingTheText) {
  // The slow but plain form of the search: fold the whole text, drop its blanks if asked, then
  // look for the needle. It folds byte by byte without regard to two-byte characters, so it can
  // say yes on a trail byte where matchTerm says no. Such a yes makes an entry a candidate, not a
  // result.
  auto reference = [](std::string needle, std::string text, bool squash) {
    auto fold = [](std::string t, bool squashed) {
      std::string out;
      for (char c : t) {
        if (squashed && c == ' ') continue;
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      }
      return out;
    };
    // The needle keeps its blanks: a squashed text never holds one.
    return fold(text, squash).find(fold(needle, false)) != std::string::npos;
  };
  // The needles range from one byte to several and include a lone lead byte and one with a blank.
  // With squash on, the blank in "A B" can't be found anywhere, because the text has none left.
  const char* needles[] = {"LOVE", "love", "L", "VE", "E", "사랑", "똠C", "C", "A B", "MP3\\", "3", "\x8c"};
  const char* texts[] = {"",
                         "i love you",
                         "L O V E",
                         "lo ve",
                         "LOV",
                         "OVE love",
                         "사 랑",
                         "사랑해",
                         "똠c",
                         "x똠 C",
                         "a b",
                         "ab",
                         "D:\\MP3\\Pop\\song.mp3 and a long tail past sixteen bytes: love, L o v e, 사랑, 3",
                         "                                  E",
                         "\x8c"};
  for (const char* n : needles)
    for (const char* t : texts)
      for (bool squash : {false, true}) {
        sx::FoldedNeedle needle(n, squash);
        EXPECT_EQ(needle.foundIn(t), reference(n, t, squash)) << n << " in " << t << " squash " << squash;
        unsigned counts[256] = {};
        // The bytes are counted as unsigned char, because a Korean byte taken as a negative char
        // would index in front of the table.
        for (const char* c = t; *c; ++c) ++counts[static_cast<unsigned char>(*c)];
        // The counts may change which byte the search looks for first, but not its answer, so the
        // same comparison is made before and after this call.
        needle.chooseAnchor(counts);
        EXPECT_EQ(needle.foundIn(t), reference(n, t, squash)) << n << " in " << t << " squash " << squash;
      }
}

// Passing over entries leaves next() with what it would have given, the passed main lines only
// counted: over every kind of line end, empty and stray lines, NUL bytes, sections, and buffers
// small enough to cut lines.
TEST(SkipEntries, PassesOnlyWholeEntriesWithoutTheHit) {
  // The explicit length keeps the NUL that starts this piece; without a length the text would end
  // there and be empty.
  const std::string text = std::string("\"a\" \"1\"\r\n\\\"c1\"\r\n\"b\"\n\r\"HIT\"\r\r\n\"c\"\n\n\\\"stray\"\r\n") +
                           std::string("\0\"nul\"\r\n", 9) + "\"d\"\r\n\\\"cHIT\"\r\n[Disc]\r\n\"e\"\r\n\"f\"\n\"g\"\r\n" +
                           "\"h\" \"HIT\"\r\n\"i\"\r\n\"j\"";
  // The hit function gives the position of the first hit or npos. skipEntries may pass an entry
  // only if no hit lies in its main line or in its continuation line, as the entry d with "cHIT"
  // shows.
  auto hit = [](std::string_view bytes) { return bytes.find("HIT"); };
  const std::pair<size_t, size_t> readers[] = {{2, 0}, {3, 5}, {7, 0}, {16, 5}, {64, 3}, {4096, 7}, {4096, 0}};
  for (auto [buffer, piece] : readers) {
    std::vector<std::string> plain, seen;
    // The plain reader gives the reference: each entry as its main line, a "|" and its
    // continuation line, which is empty if there is none.
    auto a = sx::CatalogueReader::create(std::make_unique<sx::TextSource>(text, piece), buffer);
    while (a->next()) plain.push_back(std::string(a->mainLine()) + "|" + std::string(a->continuationLine()));
    auto b = sx::CatalogueReader::create(std::make_unique<sx::TextSource>(text, piece), buffer);
    long long passed = 0;
    for (;;) {
      // Passing over and reading take turns. skipEntries may stop early, for example where a
      // buffer ends, so the loop ends when next() finds nothing more and not when skipEntries
      // returns 0.
      passed += b->skipEntries(hit, 1000);
      if (!b->next()) break;
      seen.push_back(std::string(b->mainLine()) + "|" + std::string(b->continuationLine()));
    }
    size_t withHit = 0;
    for (const std::string& e : plain) {
      // Section lines must be handed out even without a hit, since the label of later rows depends
      // on them. e holds at least the "|", so e[0] exists even for an empty line.
      bool held = e.find("HIT") != std::string::npos || e[0] == '[';
      withHit += held;
      if (held) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), e), seen.end()) << e << " buffer " << buffer;
      }
    }
    // More entries than necessary may be handed out, because a small buffer can't show that an
    // entry is complete and free of the hit. Fewer would mean a lost result.
    EXPECT_GE(seen.size(), withHit);
    if (piece == 0 && buffer == 4096) {
      EXPECT_EQ(passed, 5);  // b, c, e, f, g; not i, whose follower j has no line end
    }
    // An entry is either seen or counted as passed. A sum that is too small means a lost entry,
    // one that is too large an entry counted twice.
    EXPECT_EQ(static_cast<long long>(seen.size()) + passed, static_cast<long long>(plain.size())) << buffer;
    // Entries come in their order.
    size_t at = 0;
    // at moves forward only, so an entry that comes out of its turn drives it to the end of plain
    // and fails the check.
    for (const std::string& e : seen) {
      while (at < plain.size() && plain[at] != e) ++at;
      EXPECT_LT(at, plain.size()) << e;
    }
  }
}

// The same over long generated lists, where whole runs of entries are counted at once: every
// line end and line kind among thousands of lines, hits far apart and close, limits that cut a
// run. With the whole text in the buffer every entry without the hit is passed.
TEST(SkipEntries, CountsLongRunsLikeReadingThem) {
  // The fixed seed makes the same list on each run, so a failure can be repeated.
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const ends[] = {"\r\n", "\n", "\r", "\n\r"};
  auto words = [&](bool hit) {
    std::string w;
    // About one character in nine is no letter, and then it is a blank or the single byte B0, so
    // high bytes stand between plain letters without forming a real character.
    for (int n = pick(90); n-- > 0;) w += pick(9) ? static_cast<char>('a' + pick(26)) : pick(2) ? ' ' : '\xb0';
    if (hit) w.insert(static_cast<size_t>(pick(static_cast<int>(w.size()) + 1)), "HIT");
    // The + 1 lets the hit fall behind the last character too and keeps the modulus from being 0
    // for an empty text.
    return w;
  };
  std::string text = "\"first HIT\"\r\n";  // the first entry comes before anything is buffered
  for (int i = 0; i < 3000; ++i) {
    // Of 40 kinds, 36 are ordinary entries; the rest are empty lines, stray continuation lines,
    // lines that start with NUL and sections, half of these without their closing bracket.
    int kind = pick(40);
    // Two draws in three take CR LF directly and a quarter of the remaining third does so as well,
    // which makes three lines in four. The other ends are thus rare enough to interrupt long
    // uniform runs.
    const char* end = ends[pick(3) ? 0 : pick(4)];
    if (kind == 1) {
      text += "\\stray " + words(false);
    } else if (kind == 2) {
      text += std::string("\0nul", 4) + words(false);
    } else if (kind == 3) {
      text += pick(2) ? "[Disc " + words(false) + "]" : "[" + words(false);
    } else if (kind > 3) {
      text += "\"" + words(pick(30) == 0) + "\" 1 -2";
      // The line end between the main line and its continuation is the same as the one after the
      // entry. A hit in the continuation alone must still keep the entry from being passed.
      if (pick(2)) text += std::string(end) + "\\\"" + words(pick(60) == 0) + "\"";
    }
    text += end;  // kind 0: an empty line
  }
  // The list closes with a hit that has its own line end. The entry before it is then known to be
  // complete, and the exact count further down isn't disturbed by an open last line.
  text += "\"last HIT\"\r\n";
  auto hit = [](std::string_view bytes) { return bytes.find("HIT"); };
  std::vector<std::string> plain;
  auto a = sx::CatalogueReader::create(std::make_unique<sx::TextSource>(text), sx::LineReader::kBufferSize);
  while (a->next()) plain.push_back(std::string(a->mainLine()) + "|" + std::string(a->continuationLine()));
  long long passable = 0;
  // Counts the entries that may be passed at all: no hit in either line and no section.
  for (const std::string& e : plain) passable += e.find("HIT") == std::string::npos && e[0] != '[';
  // Guards the test itself: with few entries to pass, the counting of long runs would hardly be
  // exercised.
  ASSERT_GT(passable, 2000);
  const std::pair<size_t, size_t> readers[] = {{sx::LineReader::kBufferSize, 0}, {4096, 0}, {1000, 333}, {64, 0}};
  for (auto [buffer, piece] : readers)
    for (long long limit : {1000000LL, 300LL, 1LL}) {
      auto b = sx::CatalogueReader::create(std::make_unique<sx::TextSource>(text, piece), buffer);
      std::vector<std::string> seen;
      long long passed = 0;
      for (;;) {
        long long now = b->skipEntries(hit, limit);
        ASSERT_LE(now, limit);
        passed += now;
        if (!b->next()) break;
        seen.push_back(std::string(b->mainLine()) + "|" + std::string(b->continuationLine()));
      }
      std::string where = "buffer " + std::to_string(buffer) + " limit " + std::to_string(limit);
      EXPECT_EQ(static_cast<long long>(seen.size()) + passed, static_cast<long long>(plain.size())) << where;
      size_t at = 0;
      for (const std::string& e : seen) {
        while (at < plain.size() && plain[at] != e) ++at;
        ASSERT_LT(at, plain.size()) << e << " " << where;
      }
      for (const std::string& e : plain) {
        if (e.find("HIT") != std::string::npos || e[0] == '[') {
          EXPECT_NE(std::find(seen.begin(), seen.end(), e), seen.end()) << e << " " << where;
        }
      }
      // The exact number can be required only when neither a buffer end nor the limit stops a run
      // early. In the other settings just the sum of seen and passed is fixed.
      if (buffer == sx::LineReader::kBufferSize && limit == 1000000) {
        EXPECT_EQ(passed, passable);
      }
    }
}

// ---- scanning lists ----

struct Row {
  std::vector<std::string> columns;
  // True for the row that says the list was cut at the row limit; such a row has no columns, so
  // readers of rows look at this first.
  bool cap = false;
};

// Keeps what a scan delivers so that two scans can be compared. The rows are stored as the texts
// of all their columns, and showCounts calls are stored with their numbers, since a stopped scan
// must make none.
class CollectSink final : public sx::SearchSink {
 public:
  explicit CollectSink(int targets = sx::kDefaultSearchTargets) : targets_(targets) {}
  void addRow(const sx::FoundRow& row) override {
    Row r;
    for (int c = 0; c < sx::kResultColumns; ++c) r.columns.push_back(sx::rowColumn(row, c));
    // The folder and name columns must join to the entry's full path again. The check sits here so
    // that it runs for each row delivered to this sink, whatever the test is about.
    EXPECT_EQ(sx::rowColumn(row, 1) + sx::rowColumn(row, 2), row.entry->path);
    rows.push_back(r);
  }
  void addCapRow() override {
    Row r;
    r.cap = true;
    rows.push_back(r);
  }
  void showCounts(long long found, long long scanned) override { shown.push_back({found, scanned}); }
  int searchTargets() override { return targets_; }

  // Being a set, this tells which files were found but not how often or in what order; a test that
  // needs the number compares counts.found as well. The cap row is left out because it has no
  // columns to join.
  std::set<std::string> paths() const {
    std::set<std::string> out;
    for (const Row& r : rows)
      if (!r.cap) out.insert(r.columns[1] + r.columns[2]);
    return out;
  }
  std::vector<Row> rows;
  std::vector<std::pair<long long, long long>> shown;

 private:
  int targets_;
};

// Twelve entries of a location D:\MP3\ in the layouts a list can hold.
const char* const kFixture =
    "\"D:\\MP3\\Pop\\Love Song.mp3\" \"Love Song\" \"Blue Band\" \"Greatest\" \"1999\" \"nice\" 3 -2 \"Pop\" "
    "\"128kbps 44100hz Stereo\" \"3:45\"\r\n"
    // a version 2 title only, and an empty version 1 album with a version 2 one
    "\"D:\\MP3\\Ko\\사랑.mp3\" \"\" \"김건모\" \"\" \"1995\" \"\" 0 -2 \"Ballad\" \"128kbps 44100hz Stereo\" \"4:01\"\r\n"
    "\\\"사랑의 노래\" \"김건모\" \"앨범 하나\" \"1995\" \"첫줄\\n둘째\" \"Ballad\" \"7\" \"작곡가\" \"원래\" \"저작\" "
    "\"http://x\" \"LAME\"\r\n"
    // 똠 is 8C 63, 갂 81 41: trail bytes in a to z and A to Z
    "\"D:\\MP3\\Ko\\똠방각하.mp3\" \"똠방각하\" \"Cool 갂\" \"\" \"2001\" \"\" 12 -2 \"Dance\" \"\"\r\n"
    // the older layout: genre number 8 (Jazz), no summary or play time
    "\"D:\\MP3\\Old\\old.mp3\" \"Old Song\" \"Oldie\" \"Best Of\" \"1980\" \"x\" 1 8\r\n"
    "\"D:\\MP3\\Other\\readme.txt\"\r\n"
    "\"D:\\MP3\\Pop\\Love Me Do.mp3\" \"Love Me Do\" \"Beatles\" \"Please\" \"1963\" \"\" 0 -2 \"Pop\" \"\"\r\n"
    "\"D:\\MP3\\Pop\\Song of love.mp3\" \"Song of love\" \"Various\" \"Love Album\" \"2000\" \"\" 255 -2 \"\" \"\"\r\n"
    "\"D:\\MP3\\V2\\x.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n"
    "\\\"V2 Title\" \"V2 Artist\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"\r\n"
    "\"E:\\Else\\love.mp3\"\r\n"
    "\"D:\\MP3\\Ko\\가을.mp3\" \"가을 편지\" \"이문세\" \"\" \"\" \"\" 2 -2 \"Ballad\" \"\"\r\n"
    "\"D:\\MP3\\Ko\\fine.mp3\" \"Fine\" \"god\" \"\" \"\" \"\" 4 -2 \"Dance\" \"\" \"3:33\"\r\n"
    "\"D:\\MP3\\Jazz.mp3\" \"Tune\" \"Trio\" \"\" \"\" \"\" 5 -2 \"Swing\" \"\"\r\n";

// These paths must match the fixture letter for letter, because the results are compared as whole
// paths. A path changed there has to be changed here too.
const char* const kLoveSong = "D:\\MP3\\Pop\\Love Song.mp3";
const char* const kSarang = "D:\\MP3\\Ko\\사랑.mp3";
const char* const kTtom = "D:\\MP3\\Ko\\똠방각하.mp3";
const char* const kOld = "D:\\MP3\\Old\\old.mp3";
const char* const kReadme = "D:\\MP3\\Other\\readme.txt";
const char* const kLoveMe = "D:\\MP3\\Pop\\Love Me Do.mp3";
const char* const kSongOf = "D:\\MP3\\Pop\\Song of love.mp3";
const char* const kV2 = "D:\\MP3\\V2\\x.mp3";
const char* const kElse = "E:\\Else\\love.mp3";
const char* const kGaeul = "D:\\MP3\\Ko\\가을.mp3";
const char* const kFine = "D:\\MP3\\Ko\\fine.mp3";
const char* const kJazz = "D:\\MP3\\Jazz.mp3";

// Gives the list tests a temporary folder of their own, so the scans read real files and missing
// lists can be tested simply by not writing them.
class SearchListTest : public ::testing::Test {
 protected:
  SearchListTest() : folder_("search") {}
  std::string write(const std::string& name, const std::string& text) {
    std::string path = folder_.file(name);
    sxtest::writeAll(path, text);
    return path;
  }
  sxtest::TempFolder folder_;
};

TEST_F(SearchListTest, FixtureQueries) {
  sx::ListScan scan;
  scan.path = write("fixture.lst", kFixture);
  scan.kind = 7;
  scan.folder = "D:\\MP3\\";
  scan.label = "[HDD] MUSIC";
  // 40 copies make 480 entries. The fixture alone has 12 and ends before 128 sample lines are
  // reached, so with that setting it takes the repeated list to get past the sample.
  constexpr long long kCopies = 40;
  std::string many;
  for (long long i = 0; i < kCopies; ++i) many += kFixture;
  sx::ListScan repeated = scan;
  repeated.path = write("repeated.lst", many);
  const int kDefault = sx::kDefaultSearchMethod;
  const int kTargets = sx::kDefaultSearchTargets;
  struct Case {
    SearchForm form;
    int method;
    int targets;
    std::set<std::string> found;
  };
  // Some results come from a field that is easy to overlook: "love" in prefix mode finds "Song of
  // love.mp3" through its album "Love Album". Four quotes in a row mean an empty field with a
  // neighbour on each side, or two empty ones together. An item term looks at its own field, so
  // "!love" as a title finds E:\Else\love.mp3, which has no title, while the general "!love"
  // rejects it for its file name.
  const Case cases[] = {
      {generalForm("love"), kDefault, kTargets, {kLoveSong, kLoveMe, kSongOf, kElse}},
      {generalForm("love song"), kDefault, kTargets, {kLoveSong, kSongOf}},
      {generalForm("love song"), kCase, kTargets, {kLoveSong}},  // the phrase, blank included
      {generalForm("song"), kPrefix | kCase | kAnd, kTargets, {kSongOf}},
      {generalForm("love"), kPrefix | kCase | kAnd, kTargets, {kLoveSong, kLoveMe, kSongOf, kElse}},
      {generalForm("pop"), kCase, 1, {kLoveSong, kLoveMe, kSongOf}},  // the folder is in the path
      {generalForm("pop"), kPrefix | kCase, 1, {}},                    // only the file name is compared
      {generalForm("jazz"), kPrefix | kCase, 1, {kJazz}},
      {generalForm("d:"), kCase, 1, {}},  // the location's folder is left out of the path
      {generalForm("e:"), kCase, 1, {kElse}},  // unless the line does not start with it
      {generalForm("love me do"), kWhole | kCase | kBlanks, kTargets, {kLoveMe}},
      {generalForm("love"), kWhole | kCase, kTargets, {}},
      {generalForm("!love"), kDefault, kTargets, {kSarang, kTtom, kOld, kReadme, kV2, kGaeul, kFine, kJazz}},
      {generalForm("jazz"), kDefault, 1 << 6, {kOld}},  // the older layout's genre number
      {generalForm("128kbps"), kDefault, kTargets, {kLoveSong, kSarang}},
      {generalForm("128kbps"), kDefault, 1, {}},
      {generalForm("3:45"), kDefault, 1 << 14, {kLoveSong}},
      {generalForm("lame"), kDefault, 1 << 12, {kSarang}},
      {generalForm("lame"), kDefault, kTargets, {}},
      {generalForm("7"), kDefault, 1 << 7, {kSarang}},  // TRCK only, not the version 1 track
      {generalForm("\"ballad\"\"ballad\""), kDefault, 1 << 6, {kSarang}},  // genre and TCON, each quoted
      {generalForm("-2"), kDefault, sx::kAllTargets, {}},  // the marker is no field
      {generalForm("\"\"\"\""), kDefault, sx::kAllTargets, {kReadme, kElse, kV2, kTtom, kOld, kGaeul, kJazz, kLoveMe, kSongOf, kSarang, kFine}},
      {generalForm("readme"), kDefault, kTargets, {kReadme}},
      {generalForm("c"), kCase, 1 << 1, {}},  // no "c" in 똠방각하, though its first trail byte is one
      {generalForm("갂"), kCase, 1 << 2, {kTtom}},
      {itemForm(sx::kArtistTerm, "김건모"), kDefault, kTargets, {kSarang}},
      {itemForm(sx::kTitleTerm, "사랑"), kDefault, kTargets, {kSarang}},  // from TIT2
      {itemForm(sx::kAlbumTerm, "*"), kDefault, kTargets, {kLoveSong, kSarang, kOld, kLoveMe, kSongOf}},
      {itemForm(sx::kAlbumTerm, "@"), kDefault, kTargets, {kSarang, kTtom, kReadme, kV2, kElse, kGaeul, kFine, kJazz}},
      {itemForm(sx::kTitleTerm, "!love"), kDefault, kTargets, {kSarang, kTtom, kOld, kReadme, kV2, kElse, kGaeul, kFine, kJazz}},
      {itemForm(sx::kFileNameTerm, "love"), kDefault, kTargets, {kLoveSong, kLoveMe, kSongOf, kElse}},
      {itemForm(sx::kFileNameTerm, "pop"), kPrefix | kCase, kTargets, {}},
      {itemForm(sx::kFileNameTerm, "love"), kPrefix | kCase, kTargets, {kLoveSong, kLoveMe, kElse}},
      {itemForm(sx::kTitleTerm, "c"), 0, kTargets, {}},
      {itemForm(sx::kArtistTerm, "v2artist"), kDefault, kTargets, {kV2}},
      {itemForm(sx::kTitleTerm, "love|old"), kDefault, kTargets, {kLoveSong, kOld, kLoveMe, kSongOf}},
      {itemForm(sx::kTitleTerm, "love&song"), kDefault, kTargets, {kLoveSong, kSongOf}},
      {itemForm(sx::kArtistTerm, "o"), kDefault, kTargets, {kTtom, kOld, kSongOf, kFine, kJazz}},
      {itemForm(sx::kArtistTerm, "o"), kPrefix | kCase, kTargets, {kOld}},
      {itemForm(sx::kArtistTerm, "god"), kWhole | kCase, kTargets, {kFine}},
      {itemForm(sx::kArtistTerm, "!b"), kPrefix | kCase, kTargets, {kSarang, kTtom, kOld, kReadme, kSongOf, kV2, kElse, kGaeul, kFine, kJazz}},
      {itemForm(sx::kTitleTerm, "love me do"), kWhole | kCase | kBlanks, kTargets, {kLoveMe}},
      {itemForm(sx::kGenreTerm, "jazz"), kDefault, kTargets, {kOld}},
      {itemForm(sx::kCommentTerm, "둘째"), kDefault, kTargets, {kSarang}},
  };
  for (const Case& c : cases) {
    Query q;
    ASSERT_TRUE(sx::buildQuery(c.form, c.method, &q, nullptr, nullptr));
    // Plain, fast, and fast with entries passed over from the second line on; once over the
    // fixture and once over it repeated.
    for (const sx::ScanTuning& tuning : {sx::ScanTuning{false, 128}, sx::ScanTuning{true, 128}, sx::ScanTuning{true, 1}})
      for (const sx::ListScan* list : {&scan, &repeated}) {
        // Repeating the list multiplies the counts but not the set of paths, so the expected set
        // serves both lists.
        long long copies = list == &scan ? 1 : kCopies;
        CollectSink sink(c.targets);
        // New counts for each scan, since searchListWith adds to what it is given and the row cap
        // is measured against that sum. The cap of 100000 is far above 480, so no cap row appears.
        sx::SearchCounts counts;
        std::atomic<bool> stop{false};
        EXPECT_TRUE(sx::searchListWith(*list, q, 100000, counts, sink, stop, tuning));
        EXPECT_EQ(sink.paths(), c.found) << q.terms[0] << (c.form.general ? "" : " (item)") << " method " << c.method
                                         << " targets " << c.targets << " fast " << tuning.fast << " sample "
                                         << tuning.sampleLines << " copies " << copies;
        EXPECT_EQ(counts.found, copies * static_cast<long long>(c.found.size()));
        // Entries passed over without a closer look count as scanned too, or the fast scan would
        // report less work than the plain one. A continuation line belongs to its entry, so the 14
        // lines of the fixture count as 12.
        EXPECT_EQ(counts.scanned, copies * 12);
        // The counts are shown once, at the end of the list, and with the final numbers.
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0], std::make_pair(counts.found, counts.scanned));
      }
  }
}

// A main line cut after its title (a list written by a crashed tool) has no genre: genre 0 is
// "Blues", which it never said.
TEST_F(SearchListTest, LineCutAfterItsTitleHasNoGenre) {
  sx::ListScan scan;
  // The second line goes on as far as the genre number and holds a real 0, so it is the control:
  // "blues" has to find this one and leave the cut line out.
  scan.path = write("cut.lst", "\"D:\\MP3\\cut.mp3\" \"Cut Title\"\r\n\"D:\\MP3\\old.mp3\" \"Old\" \"\" \"\" \"\" \"\" 1 0\r\n");
  scan.kind = 7;
  scan.folder = "D:\\MP3\\";
  for (const sx::ScanTuning& tuning : {sx::ScanTuning{false, 128}, sx::ScanTuning{true, 1}}) {
    // The title search proves that the cut line is read at all; without it, a scan that dropped
    // the line altogether would pass the genre check.
    for (const auto& [form, found] : {std::pair{itemForm(sx::kGenreTerm, "blues"), std::set<std::string>{"D:\\MP3\\old.mp3"}},
                                      std::pair{itemForm(sx::kTitleTerm, "cut"), std::set<std::string>{"D:\\MP3\\cut.mp3"}}}) {
      Query q;
      ASSERT_TRUE(sx::buildQuery(form, sx::kDefaultSearchMethod, &q, nullptr, nullptr));
      CollectSink sink;
      sx::SearchCounts counts;
      std::atomic<bool> stop{false};
      EXPECT_TRUE(sx::searchListWith(scan, q, 100, counts, sink, stop, tuning));
      EXPECT_EQ(sink.paths(), found) << q.terms[0] << " fast " << tuning.fast;
    }
  }
}

TEST_F(SearchListTest, RowColumns) {
  sx::ListScan scan;
  scan.path = write("fixture.lst", kFixture);
  scan.kind = 7;
  scan.folder = "D:\\MP3\\";
  scan.label = "[HDD] MUSIC";
  Query q;
  // Three alternatives for the artist, which select Love Song.mp3, 사랑.mp3 and Song of love.mp3;
  // the rows come in the order of the list, so they can be checked by index.
  ASSERT_TRUE(sx::buildQuery(itemForm(sx::kArtistTerm, "김건모|blue|various"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  CollectSink sink;
  sx::SearchCounts counts;
  std::atomic<bool> stop{false};
  ASSERT_TRUE(sx::searchList(scan, q, 1000, counts, sink, stop));
  ASSERT_EQ(sink.rows.size(), 3u);
  // The 25 columns are the label, folder and name, nine version 1 fields, twelve version 2 fields
  // and the kind. An entry without a continuation line leaves the twelve empty.
  const std::vector<std::string> love = {"[HDD] MUSIC", "D:\\MP3\\Pop\\", "Love Song.mp3", "3", "Love Song", "Blue Band",
                                         "Greatest", "1999", "Pop", "nice", "128kbps 44100hz Stereo", "3:45",
                                         "", "", "", "", "", "", "", "", "", "", "", "", "7"};
  EXPECT_EQ(sink.rows[0].columns, love);
  // Track 0 is shown as an empty text. The title and album stay blank in the version 1 columns
  // although version 2 has both, because this entry has other version 1 fields.
  const std::vector<std::string> sarang = {"[HDD] MUSIC", "D:\\MP3\\Ko\\", "사랑.mp3", "", "", "김건모", "", "1995", "Ballad",
                                           "", "128kbps 44100hz Stereo", "4:01", "7", "사랑의 노래", "김건모", "앨범 하나",
                                           "1995", "Ballad", "첫줄\\n둘째", "작곡가", "원래", "저작", "http://x", "LAME", "7"};
  EXPECT_EQ(sink.rows[1].columns, sarang);
  EXPECT_EQ(sink.rows[2].columns[3], "");  // track 255

  // Without a version-1 tag the main title, artist and album show the version-2 ones; the
  // version-2 columns stay (the fixture's 사랑.mp3 above has a version-1 tag and keeps blanks).
  ASSERT_TRUE(sx::buildQuery(itemForm(sx::kFileNameTerm, "x.mp3"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  // A new sink and new counts, or the rows of the first query would be in the way of rows[0].
  CollectSink v2;
  sx::SearchCounts v2Counts;
  ASSERT_TRUE(sx::searchList(scan, q, 1000, v2Counts, v2, stop));
  ASSERT_EQ(v2.rows.size(), 1u);
  const std::vector<std::string> onlyV2 = {"[HDD] MUSIC", "D:\\MP3\\V2\\", "x.mp3", "", "V2 Title", "V2 Artist", "", "",
                                           "", "", "", "", "", "V2 Title", "V2 Artist", "", "", "", "", "", "", "", "",
                                           "", "7"};
  EXPECT_EQ(v2.rows[0].columns, onlyV2);
}

TEST_F(SearchListTest, RowCapRowThenOnlyCounted) {
  sx::ListScan scan;
  scan.path = write("fixture.lst", kFixture);
  scan.kind = 7;
  scan.folder = "D:\\MP3\\";
  Query q;
  ASSERT_TRUE(sx::buildQuery(generalForm("*"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  CollectSink sink;
  sx::SearchCounts counts;
  counts.found = 1;  // a row from an earlier list
  std::atomic<bool> stop{false};
  // The cap is compared with the running total, not with this list's own rows. Starting from 1,
  // three rows bring found to 4; the fifth find yields the cap row, and the other eight are only
  // counted, which gives 1 + 12 = 13.
  ASSERT_TRUE(sx::searchList(scan, q, 4, counts, sink, stop));
  ASSERT_EQ(sink.rows.size(), 4u);  // rows 1 to 3, then the cap row at row 4
  EXPECT_FALSE(sink.rows[2].cap);
  EXPECT_TRUE(sink.rows[3].cap);
  EXPECT_EQ(counts.found, 13);
}

TEST_F(SearchListTest, StopsAtTheLineCheck) {
  std::string text;
  // 100 lines more than one check interval, so a scan that takes notice of the stop flag and one
  // that runs to the end give different counts.
  for (int i = 0; i < sx::kStopCheckLines + 100; ++i) text += "\"C:\\a\\" + std::to_string(i) + ".mp3\"\r\n";
  sx::ListScan scan;
  scan.path = write("long.lst", text);
  scan.kind = 5;
  scan.folder = "C:\\A\\";
  Query q;
  ASSERT_TRUE(sx::buildQuery(generalForm("mp3"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  for (bool stopped : {false, true}) {
    CollectSink sink;
    sx::SearchCounts counts;
    // The flag is set before the scan begins, yet a full interval of lines is still read, because
    // it is looked at only at the check.
    std::atomic<bool> stop{stopped};
    EXPECT_EQ(sx::searchList(scan, q, 10, counts, sink, stop), !stopped);
    EXPECT_EQ(counts.scanned, stopped ? sx::kStopCheckLines : sx::kStopCheckLines + 100);
    // Each line matches "mp3", so found goes on rising with scanned long after the cap of 10 rows.
    EXPECT_EQ(counts.found, counts.scanned);
    // A stopped list shows no counts, since its numbers are not final.
    EXPECT_EQ(sink.shown.size(), stopped ? 0u : 1u);
  }
}

TEST_F(SearchListTest, CdSectionsAndRemoteLists) {
  const char* cds =
      "[Disc One]\r\n"
      "\"E:\\Songs\\love.mp3\"\r\n"
      "[Disc Two has a title longer than any label may hold, so the label is cut at its limit and never copied "
      "beyond it: padding padding padding padding padding padding padding padding padding padding padding padding "
      "padding padding padding padding padding]\r\n"
      "\"E:\\blue.mp3\" \"\" \"\" \"\" \"\" \"\" 0 -2 \"\" \"\"\r\n";
  sx::ListScan scan;
  scan.path = write("mine.cds", cds);
  scan.kind = sx::kKindBackupCd;
  scan.label = "[mine] ";
  // The length of the part of the label that stays. A section title is put behind it, so "Disc
  // Two" replaces "Disc One" instead of being added to it.
  scan.labelKeep = scan.label.size();
  Query q;
  ASSERT_TRUE(sx::buildQuery(generalForm("disc"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  // Target bit 0 alone, the path, so that "disc" can be found only because the CD title is part of
  // the compared path.
  CollectSink sink(1);
  sx::SearchCounts counts;
  std::atomic<bool> stop{false};
  ASSERT_TRUE(sx::searchList(scan, q, 100, counts, sink, stop));
  EXPECT_EQ(counts.scanned, 2);  // sections are not counted
  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(sink.rows[0].columns[0], "[mine] Disc One");
  EXPECT_EQ(sink.rows[1].columns[0].substr(0, 20), "[mine] Disc Two has ");
  // The long title makes the label exceed its limit. The beginning has to survive and the rest is
  // cut, while the row itself is still delivered.
  EXPECT_LE(sink.rows[1].columns[0].size(), 260u);
  EXPECT_EQ(sink.rows[1].columns[24], "-1");
  // The compared path is the CD title and the path without its drive: "E:" is not in it, the file
  // name in the prefix mode comes after the last "\".
  for (const char* word : {"e:", "one\\songs\\love"}) {
    ASSERT_TRUE(sx::buildQuery(generalForm(word), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
    CollectSink s(1);
    sx::SearchCounts n;
    ASSERT_TRUE(sx::searchList(scan, q, 100, n, s, stop));
    // "one\songs\love" crosses from the title into the path: "[Disc One]" and "E:\Songs\love.mp3"
    // are compared as "Disc One\Songs\love.mp3".
    EXPECT_EQ(n.found, word[0] == 'e' ? 0 : 1) << word;
  }

  const char* remote =
      "\"C:\\Music\\a.mp3\"\r\n"
      "\"\\\\srv\\share\\x\\b.mp3\"\r\n"
      "\"\\\\srv\"\r\n"
      "\"\\\\srv\\share\"\r\n"
      "\"C:\"\r\n";
  sx::ListScan r;
  r.path = write("srv.lst", remote);
  r.kind = sx::kKindRemote;
  r.folder = "C:\\MUSIC\\";  // not looked at for remote lists
  r.label = "[원격서버] srv";
  struct Case {
    const char* word;
    long long found;
  };
  // For remote lists the drive, or the server and share, is left out of the compared path.
  // \\srv\share\x\b.mp3 is compared as x\b.mp3, which is why "x\b with an opening quote finds it.
  // Nothing remains of the last three lines, so an empty quoted field finds exactly these three.
  const Case cases[] = {{"c:", 0}, {"music\\a", 1}, {"srv", 0}, {"share", 0}, {"\"x\\b", 1}, {"\"\"", 3}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sx::buildQuery(generalForm(c.word), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
    CollectSink s(1);
    sx::SearchCounts n;
    ASSERT_TRUE(sx::searchList(r, q, 100, n, s, stop));
    EXPECT_EQ(n.found, c.found) << c.word;
    for (const Row& row : s.rows) EXPECT_EQ(row.columns[24], "-3");
  }
}

// ---- a whole search ----

class RecordSink final : public sx::SearchSink {
 public:
  // The label, name and kind together tell from which list a row came, which is enough to check
  // the order of the lists.
  void addRow(const sx::FoundRow& row) override { rows.push_back(std::string(row.label) + "|" + std::string(row.name) + "|" + std::to_string(row.kind)); }
  void addCapRow() override { rows.push_back("^^"); }
  // Called once for each list searched to its end, so the number of calls is the number of lists
  // really read.
  void showCounts(long long, long long) override { ++lists; }
  int searchTargets() override { return sx::kDefaultSearchTargets; }
  std::vector<std::string> rows;
  int lists = 0;
};

TEST_F(SearchListTest, RunSearchOverLocationsCdsAndRemotes) {
  sx::ListLocation a, b;
  std::string listFolder = folder_.file("");
  // The name of a location's list file is worked out from the location. The test asks for it in
  // the same way as the search does, so that the files written below are the ones runSearch will
  // look for.
  ASSERT_TRUE(sx::locationListFile("D:\\Music", listFolder, &a));
  ASSERT_TRUE(sx::locationListFile("\\\\srv\\share\\songs\\*.*", listFolder, &b));
  sxtest::writeAll(a.listPath, "\"D:\\MUSIC\\love.mp3\"\r\n");
  sxtest::writeAll(b.listPath, "\"\\\\SRV\\SHARE\\SONGS\\love me.mp3\"\r\n");
  write("b.cdl", "\"F:\\love cd.mp3\"\r\n");
  write("a.cdl", "\"F:\\other.mp3\"\r\n");
  write("m.cds", "[Disc]\r\n\"F:\\love merged.mp3\"\r\n");
  write("peer.lst", "\"C:\\x\\love peer.mp3\"\r\n");

  sx::SearchRequest request;
  // The blanks around ";" must not become part of a location. No list is written for E:\Never, nor
  // for the remote "gone", so the search has two gaps to get over.
  request.locations = "D:\\Music ; E:\\Never\\*.wma; \\\\srv\\share\\songs\\*.*";
  request.listFolder = listFolder;
  request.form = generalForm("love");
  request.backupCds = true;
  request.remotes = {{"peer", folder_.file("peer.lst")}, {"gone", folder_.file("gone.lst")}};
  request.volumeLabel = [](std::string_view folder) { return folder.substr(0, 2) == "D:" ? std::string("MUSIC") : std::string(); };
  RecordSink sink;
  std::atomic<bool> stop{false};
  sx::SearchOutcome o = sx::runSearch(request, sink, stop);
  // Disk locations come first in the order they are named, then the backup CD lists, then the
  // merged ones and last the remote servers.
  const std::vector<std::string> rows = {"[HDD] MUSIC|love.mp3|9", "[srv] |love me.mp3|18", "[백업CD] b|love cd.mp3|-1",
                                         "[m] Disc|love merged.mp3|-1", "[원격서버] peer|love peer.mp3|-3"};
  EXPECT_EQ(sink.rows, rows);
  // Two locations, two CD lists, one merged list and one remote list. The two missing ones are not
  // counted.
  EXPECT_EQ(sink.lists, 6);
  EXPECT_EQ(o.counts.found, 5);
  EXPECT_EQ(o.counts.scanned, 6);
  EXPECT_FALSE(o.stopped);
  // The first missing list is the message; the others are still searched.
  EXPECT_EQ(o.message, "찾을 위치 E:\\Never\\*.wma는 새로고침을 해야 검색이 됩니다");

  // The request is changed step by step from here on, and each run keeps the settings of the steps
  // before. A location without a file pattern appears in the message with *.mp3 added.
  request.locations = "E:\\Never\\";
  request.backupCds = false;
  request.remotes = {{"gone", folder_.file("gone.lst")}};
  o = sx::runSearch(request, sink, stop);
  EXPECT_EQ(o.message, "찾을 위치 E:\\Never\\*.mp3는 새로고침을 해야 검색이 됩니다");
  // Without a location the missing remote list is the first thing wrong, so its message comes
  // through. With the remote servers switched off as well nothing is left to search, and that has
  // a message of its own.
  request.locations = "";
  o = sx::runSearch(request, sink, stop);
  EXPECT_EQ(o.message, "gone의 목록파일이 없습니다");
  request.remoteServers = false;
  o = sx::runSearch(request, sink, stop);
  EXPECT_EQ(o.message, sx::kMsgNoLocation);
  // Now a list exists and is read, but nothing matches, which must be told apart from a missing
  // list.
  request.locations = "D:\\Music";
  request.form = generalForm("nothing like it");
  o = sx::runSearch(request, sink, stop);
  EXPECT_EQ(o.message, sx::kMsgNothingFound);
  request.form = itemForm(sx::kTitleTerm, "");
  o = sx::runSearch(request, sink, stop);
  EXPECT_EQ(o.message, sx::kMsgNoItemTerm);
  EXPECT_EQ(o.focus, 91);
  // stop is shared by all the runs and stays set from here on, so a run that is meant to finish
  // has to stand above this line.
  stop = true;
  request.form = generalForm("nothing like it");
  o = sx::runSearch(request, sink, stop);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(o.message, "");  // a stopped search says nothing
}

TEST(SearchRows, LabelsAndIcons) {
  auto label = [](std::string_view folder) { return folder == "D:\\" ? std::string("SONGS") : std::string(); };
  EXPECT_EQ(sx::diskLocationLabel("D:\\", label), "[HDD] SONGS");
  EXPECT_EQ(sx::diskLocationLabel("E:\\x\\", label), "[HDD] <Unusable>");
  EXPECT_EQ(sx::diskLocationLabel("E:\\x\\", nullptr), "[HDD] <Unusable>");
  // A network location takes its label from the server name and not from the volume label, whether
  // or not a share follows.
  EXPECT_EQ(sx::diskLocationLabel("\\\\server\\share\\", label), "[server] ");
  EXPECT_EQ(sx::diskLocationLabel("\\\\server", label), "[server] ");

  struct Icon {
    const char* name;
    int icon;
  };
  // The last extension decides, without regard to case, so "a.mp3.bak" gets the icon for other
  // files; so does "mp3", which has no dot and hence no extension.
  const Icon icons[] = {{"a.MP3", 0}, {"a.nwc", 1}, {"a.Enc", 1}, {"a.mpeg", 2}, {"a.wmv", 2}, {"a.rm", 3},
                        {"a.RM", 3},  {"a.txt", 4}, {"a.___", 4}, {"a.z", 5},    {"a.alz", 5}, {"a.ogg", 6},
                        {"mp3", 6},   {"a.mp3.bak", 6}};
  for (const Icon& i : icons) EXPECT_EQ(sx::mediaIcon(i.name), i.icon) << i.name;
  EXPECT_STREQ(sx::kResultColumnHeaders[24], "MediaType");
  EXPECT_EQ(sx::kResultColumnWidths[9], 80);
}

// ---- lists cut into chunks ----

// A list with every layout and every kind of line end, in seeded random order, so that chunk
// borders fall everywhere: before continuation lines, inside runs of CR and LF, on empty lines,
// stray continuation lines, section lines, lines starting with NUL and over-long lines.
std::string mixedList(unsigned seed, int entries) {
  std::mt19937 random(seed);
  // Some of these are more than one line end, so that "\r\n\r\n" leaves an empty line behind the
  // entry or between a main line and its continuation.
  const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r", "\n\n", "\r\n\r\n", "\n\r\n"};
  const char* const words[] = {"love", "Love Song", "사랑", "song", "blue", "똠방", "x"};
  std::string text;
  for (int i = 0; i < entries; ++i) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string word = words[pick(7)];
    std::string path = "\"D:\\MP3\\" + std::string(words[pick(7)]) + "\\" + word + std::to_string(i) + ".mp3\"";
    // Five of ten draws give the full layout and the other five one special kind of line each. The
    // running number in the path makes entries with the same words distinguishable, so a lost or
    // doubled row shows up.
    switch (pick(10)) {
      case 0: text += path; break;  // not analysed
      case 1: text += "[Disc " + std::to_string(i) + "]"; break;
      case 2: text += "\\\"stray " + word + "\""; break;
      case 3: text += std::string(1, '\0') + path; break;
      // With 1500 letters in front, the word of the title lies beyond the cut, so it must not be
      // found there by any route.
      case 4: text += path + " \"" + std::string(1500, 'L') + word + "\""; break;  // cut at 1040
      default:
        text += path + " \"" + word + " title\" \"" + words[pick(7)] + "\" \"album\" \"1999\" \"\" 3 -2 \"Pop\" \"128kbps\"";
        // The continuation is separated by a line end drawn anew, which may differ from the one
        // after the entry or hold an empty line.
        if (pick(2)) text += std::string(ends[pick(8)]) + "\\\"V2 " + word + "\" \"" + words[pick(7)] + "\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\" \"\"";
    }
    text += ends[pick(8)];
  }
  return text;
}

struct ScanResult {
  std::vector<Row> rows;
  std::vector<std::pair<long long, long long>> shown;
  sx::SearchCounts counts;
  bool finished = false;
};

// Rows are compared position by position, so chunks that deliver their rows in the wrong order
// fail even if the set of rows is right.
bool sameRows(const ScanResult& a, const ScanResult& b) {
  if (a.rows.size() != b.rows.size()) return false;
  for (size_t i = 0; i < a.rows.size(); ++i)
    if (a.rows[i].cap != b.rows[i].cap || a.rows[i].columns != b.rows[i].columns) return false;
  return true;
}

TEST_F(SearchListTest, ChunksFindWhatOneReaderFinds) {
  struct Case {
    SearchForm form;
    int method;
    int targets;
  };
  const Case cases[] = {
      {generalForm("love"), sx::kDefaultSearchMethod, sx::kDefaultSearchTargets},
      {generalForm("love song"), kCase, sx::kAllTargets},
      {generalForm("!blue"), sx::kDefaultSearchMethod, sx::kDefaultSearchTargets},
      {generalForm("\"\"\"\""), sx::kDefaultSearchMethod, sx::kAllTargets},
      {generalForm("v2"), kPrefix | kCase, 1 << 1},
      {itemForm(sx::kArtistTerm, "사랑|blue"), sx::kDefaultSearchMethod, 0},
      {itemForm(sx::kTitleTerm, "*"), sx::kDefaultSearchMethod, 0},
  };
  for (unsigned seed : {1u, 2u}) {
    sx::ListScan scan;
    scan.path = write("mixed.lst", mixedList(seed, 250));
    scan.kind = 7;
    scan.folder = "D:\\MP3\\";
    scan.label = "[HDD] MUSIC";
    // 6 is the length of "[HDD] ", the part of the label that a section title leaves in place. The
    // label of a row may thus depend on a "[Disc" line that stands in an earlier chunk.
    scan.labelKeep = 6;
    for (const Case& c : cases) {
      Query q;
      ASSERT_TRUE(sx::buildQuery(c.form, c.method, &q, nullptr, nullptr));
      // The first cap is out of reach. The others are met early, so the cap row has to come at the
      // same place although the chunks are searched apart.
      for (int rowCap : {1000000, 7, 3}) {
        auto scanWith = [&](const sx::ScanTuning* tuning) {
          ScanResult r;
          CollectSink sink(c.targets);
          // With a cap of 7 and 2 rows found before, this list gives five rows and then the cap
          // row, if it has that many finds.
          r.counts.found = rowCap == 7 ? 2 : 0;  // rows of an earlier list, or a chunk's rows reach the cap
          r.counts.scanned = 16000;               // a mark falls inside the list
          std::atomic<bool> stop{false};
          // A null tuning stands for the reference: one reader over the whole file, without chunks
          // or threads.
          if (tuning) {
            r.finished = sx::searchListWith(scan, q, rowCap, r.counts, sink, stop, *tuning);
          } else {
            auto reader = sx::CatalogueReader::open(scan.path);
            // A list that can't be opened gives no reader; finished is then false and the ASSERT
            // below reports it instead of a null pointer being used.
            r.finished = reader && sx::searchReader(*reader, scan, q, rowCap, r.counts, sink, stop, sx::ScanTuning());
          }
          r.rows = sink.rows;
          r.shown = sink.shown;
          return r;
        };
        const ScanResult one = scanWith(nullptr);
        ASSERT_TRUE(one.finished);
        // 41 bytes are shorter than any line of the full layout, so borders fall inside lines and
        // several chunks may hold no line start at all. One thread checks the chunk borders by
        // themselves, three also the joining of results.
        const std::pair<size_t, int> chunkThreads[] = {{41, 3}, {97, 1}, {4096, 3}};
        for (auto [chunk, threads] : chunkThreads) {
            sx::ScanTuning tuning;
            tuning.chunkBytes = chunk;
            tuning.threads = threads;
            // With 64 bytes to a read, a chunk of 97 needs more than one, so lines are cut at read
            // borders as well as at chunk borders.
            tuning.readBytes = chunk == 97 ? 64 : sx::LineReader::kBufferSize;
            const ScanResult r = scanWith(&tuning);
            std::string where = q.terms[0] + " seed " + std::to_string(seed) + " cap " + std::to_string(rowCap) +
                                " chunk " + std::to_string(chunk) + " threads " + std::to_string(threads);
            EXPECT_TRUE(r.finished) << where;
            EXPECT_TRUE(sameRows(r, one)) << where << ": " << r.rows.size() << " rows, not " << one.rows.size();
            EXPECT_EQ(r.counts.found, one.counts.found) << where;
            EXPECT_EQ(r.counts.scanned, one.counts.scanned) << where;
            // The counts must also be shown as often and with the same numbers as by one reader;
            // progress of single chunks must not reach the sink.
            EXPECT_EQ(r.shown, one.shown) << where;
          }
      }
    }
  }
}

TEST_F(SearchListTest, ChunkedScanStopsAtTheSameMark) {
  std::string text;
  // Every third entry, beginning with number 0, is a .txt file that doesn't match, so found and
  // scanned differ and both can be checked.
  for (int i = 0; i < 3 * sx::kStopCheckLines; ++i) text += "\"C:\\a\\" + std::to_string(i) + (i % 3 ? ".mp3" : ".txt") + "\"\r\n";
  sx::ListScan scan;
  scan.path = write("long.lst", text);
  scan.kind = 5;
  scan.folder = "C:\\A\\";
  Query q;
  ASSERT_TRUE(sx::buildQuery(generalForm("mp3"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  for (long long before : {0ll, 5000ll}) {
    sx::ScanTuning tuning;
    tuning.chunkBytes = 4096;
    tuning.threads = 4;
    CollectSink sink;
    sx::SearchCounts counts;
    counts.scanned = before;
    std::atomic<bool> stop{true};
    EXPECT_FALSE(sx::searchListWith(scan, q, 10, counts, sink, stop, tuning));
    // The mark is measured on the total across lists: with 5000 entries counted before, this list
    // adds only the remaining ones. Whatever other threads have read beyond the mark must be left
    // out of the counts.
    EXPECT_EQ(counts.scanned, sx::kStopCheckLines) << before;  // the first mark
    long long entries = sx::kStopCheckLines - before;
    // The division rounded up is the number of .txt entries. For 7 entries they are 0, 3 and 6,
    // and (7 + 2) / 3 is 3, leaving 4 matches.
    EXPECT_EQ(counts.found, entries - (entries + 2) / 3) << before;
    // Ten rows up to the cap, then the cap row.
    EXPECT_EQ(sink.rows.size(), 11u);
    EXPECT_TRUE(sink.shown.empty());
  }
}

// Searches at the same time (the window's and a server's) share no scanning threads' work: one
// has the threads kept between searches, the others threads of their own, and each finds what one
// reader finds; so do the searches after them on the kept threads.
TEST_F(SearchListTest, SearchesAtTheSameTimeEachFindWhatOneReaderFinds) {
  sx::ListScan scan;
  scan.path = write("mixed.lst", mixedList(3, 4000));
  scan.kind = 7;
  scan.folder = "D:\\MP3\\";
  scan.label = "[HDD] MUSIC";
  Query q;
  ASSERT_TRUE(sx::buildQuery(generalForm("love"), sx::kDefaultSearchMethod, &q, nullptr, nullptr));
  // Each call has its own sink, counts and stop flag, so searches running together share only the
  // list and the query.
  auto scanOnce = [&](const sx::ScanTuning* tuning) {
    ScanResult r;
    CollectSink sink(sx::kAllTargets);
    std::atomic<bool> stop{false};
    if (tuning) {
      r.finished = sx::searchListWith(scan, q, 50, r.counts, sink, stop, *tuning);
    } else {
      auto reader = sx::CatalogueReader::open(scan.path);
      r.finished = reader && sx::searchReader(*reader, scan, q, 50, r.counts, sink, stop, sx::ScanTuning());
    }
    r.rows = sink.rows;
    r.shown = sink.shown;
    return r;
  };
  const ScanResult one = scanOnce(nullptr);
  ASSERT_TRUE(one.finished);
  // More finds than the cap of 50 are needed, or the place of the cap row would not be tested.
  ASSERT_GT(one.counts.found, 50);
  // Taken when the single reader is already gone, so its memory isn't part of the number that
  // later rounds must return to.
  const long blocksBefore = sx::outstandingBlocks();
  // The second round runs after threads have been kept from the first, so anything left over in
  // them from another search would show here.
  for (int round = 0; round < 2; ++round) {
    constexpr int kSearches = 3;
    ScanResult results[kSearches];
    // The lambda takes i by value because the loop goes on while the threads run. Each thread
    // writes its own element of results, and nothing reads them before the joins, so no lock is
    // needed.
    std::vector<std::thread> searches;
    for (int i = 0; i < kSearches; ++i)
      searches.emplace_back([&, i] {
        sx::ScanTuning tuning;
        // Chunks of 512, 812 and 1112 bytes on 2, 3 and 4 threads, so the searches divide the same
        // list differently and finish their parts at different times.
        tuning.chunkBytes = 512 + 300 * static_cast<size_t>(i);
        tuning.threads = 2 + i;
        tuning.readBytes = i == 1 ? 256 : sx::LineReader::kBufferSize;  // a kept thread's reader remade
        results[i] = scanOnce(&tuning);
      });
    for (std::thread& t : searches) t.join();
    for (int i = 0; i < kSearches; ++i) {
      EXPECT_TRUE(results[i].finished) << round << " " << i;
      EXPECT_TRUE(sameRows(results[i], one)) << round << " " << i << ": " << results[i].rows.size() << " rows";
      EXPECT_EQ(results[i].counts.found, one.counts.found) << round << " " << i;
      EXPECT_EQ(results[i].counts.scanned, one.counts.scanned) << round << " " << i;
      EXPECT_EQ(results[i].shown, one.shown) << round << " " << i;
    }
    // The kept threads hold no counted memory between searches (the program's leak count at exit).
    EXPECT_EQ(sx::outstandingBlocks(), blocksBefore) << round;
  }
}

// Several lists, long and short, as one search: rows in list order with each list's counts.
TEST_F(SearchListTest, RunSearchOverLongListsKeepsListOrder) {
  std::string listFolder = folder_.file("");
  std::string locations;
  std::vector<std::string> texts;
  for (int l = 0; l < 4; ++l) {
    sx::ListLocation loc;
    std::string folder = "D:\\L" + std::to_string(l) + "\\";
    ASSERT_TRUE(sx::locationListFile(folder, listFolder, &loc));
    std::string text;
    // The short list stands third, between long ones. Its single row is ready early but has to
    // wait for the lists in front of it.
    int lines = l == 2 ? 3 : 100000;  // one list shorter than a chunk, the others several chunks long
    for (int i = 0; i < lines; ++i)
      text += "\"D:\\L" + std::to_string(l) + "\\" + (i % 7 == 0 ? "love " : "tune ") + std::to_string(i) + ".mp3\"\r\n";
    sxtest::writeAll(loc.listPath, text);
    locations += (l ? ";" : "") + folder;
  }
  sx::SearchRequest request;
  request.locations = locations;
  request.listFolder = listFolder;
  request.form = generalForm("love");
  // The first three lists give 14286 + 14286 + 1 = 28573 rows, so the cap of 30000 is reached
  // inside the last list, after 1427 of its rows.
  request.rowCap = 30000;
  RecordSink sink;
  std::atomic<bool> stop{false};
  sx::SearchOutcome o = sx::runSearch(request, sink, stop);
  // Of 100000 numbers from 0 on, 14286 divide by 7, which is the quotient rounded up. The short
  // list has numbers 0 to 2 and adds one.
  EXPECT_EQ(o.counts.found, 3 * ((100000 + 6) / 7) + 1);
  EXPECT_EQ(o.counts.scanned, 3 * 100000 + 3);
  EXPECT_EQ(sink.lists, 4);
  ASSERT_EQ(sink.rows.size(), 30001u);
  EXPECT_EQ(sink.rows.back(), "^^");
  // Rows come list by list, each list in line order.
  long long previous = -1;
  int list = 0;
  // The last row is the cap row, which has no number to read, so the loop stops before it.
  for (size_t i = 0; i + 1 < sink.rows.size(); ++i) {
    const std::string& row = sink.rows[i];
    // 6 is the length of "|love ", which puts at on the first digit; stoll stops by itself at the
    // dot of ".mp3".
    size_t at = row.find("|love ") + 6;
    long long number = std::stoll(row.substr(at));
    // The numbers rise within a list and start at 0 again in the next. Equality must count too:
    // the third list has only number 0 and the fourth begins with 0, a change that "<" would miss.
    if (number <= previous) ++list;
    previous = number;
  }
  EXPECT_EQ(list, 3);  // rows from all four lists, the last one's up to the cap
}

}  // namespace
