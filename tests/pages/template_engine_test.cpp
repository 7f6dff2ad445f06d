#include "pages/template_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/settings.h"
#include "pages/repeat_blocks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/temp_tree.h"
#include "tests/support/variable_lists.h"

namespace {

using sx::TemplateSource;
using sx::VariableList;

using sxtest::listOf;

// The area is one byte longer than the capacity passed on, and the '#' in that byte must survive.
// Returning out.data() as a string relies on the renderer writing a terminator, even when it cuts
// the page.
std::string record(std::string_view text, const VariableList& variables, bool editMode = false, size_t capacity = 4096) {
  std::vector<char> out(capacity + 1, '#');
  EXPECT_TRUE(sx::fillRecordTemplate(TemplateSource::ofText(text), variables, out.data(), capacity, editMode, ""));
  EXPECT_EQ(out[capacity], '#') << "wrote past the area";
  return out.data();
}

// The list is not const because definitions in the text are added to it. After a failure the area
// holds the message, so the text is returned either way and ok tells the two apart.
std::string page(std::string_view text, VariableList& variables, size_t capacity = 4096, bool* ok = nullptr) {
  std::vector<char> out(capacity + 1, '#');
  const bool rendered = sx::renderPageTemplate(TemplateSource::ofText(text), variables, out.data(), capacity, "");
  if (ok) *ok = rendered;
  EXPECT_EQ(out[capacity], '#') << "wrote past the area";
  return out.data();
}

TEST(VariableList, FirstMatchOfTheWholeNameOnly) {
  VariableList list;
  // An entry without a name: no lookup finds it, only first() returns it.
  list.addBare("17");
  list.add("Subject", "긴 제목");
  list.add("Subj", "짧은");
  list.add("Subj", "나중");
  list.add("Count", 42);
  list.add("Empty", "");
  EXPECT_EQ(list.lookup("Subj"), "짧은");
  EXPECT_EQ(list.lookup("Subject"), "긴 제목");
  // "Sub" begins three of the stored names but equals none, so a prefix must not match.
  EXPECT_EQ(list.lookup("Sub"), "");
  EXPECT_EQ(list.lookup("Count"), "42");
  EXPECT_EQ(list.lookup("Empty"), "") << "an entry must be longer than its name";
  EXPECT_EQ(list.lookup("Missing"), "");
  EXPECT_EQ(list.first(), "17");
}

TEST(RecordForm, SubstitutionsAndSpecials) {
  // Title is put together from Album, Subj1 and Subj2, giving "A - B (C)". A missing part takes
  // its dash or brackets with it, so Subj1 alone gives "B".
  const VariableList full = listOf({{"Album", "A"}, {"Subj1", "B"}, {"Subj2", "C"}, {"Name", "값"}});
  const VariableList onlySubject = listOf({{"Subj1", "B"}});
  VariableList numbered;
  numbered.addBare("7");
  numbered.add("Writer", "");
  const struct {
    const char* text;
    const VariableList* variables;
    bool editMode;
    const char* expected;
  } cases[] = {
      {"plain <b>text</b> without tags", &full, false, "plain <b>text</b> without tags"},
      {"[<?=$Name?>]", &full, false, "[값]"},
      {"[<?=$Nobody?>]", &full, false, "[]"},
      {"<?=$Title?>", &full, false, "A - B (C)"},
      {"<?=$Title?>", &onlySubject, false, "B"},
      {"<?=$No?>.", &numbered, false, "7."},
      {"<?=$Writer?>|<?=$WriterInfo?>", &numbered, false, "운영자|<br>"},
      {"<?=$Writer?>|<?=$WriterInfo?>", &numbered, true, "|"},
      {"x<?=$Name", &full, false, "x...Syntex Error"},
      {"<?=$Name?><?=$Name?>?>", &full, false, "값값?>"},
      // A value is written as it is and never scanned for tags again.
      {"<?=$Name?>", nullptr, false, "<?=$Name?>"},
  };
  // The value is itself a tag. Rows with a null list use this one, and the tag must come out as
  // plain text instead of being replaced without end.
  VariableList tricky = listOf({{"Name", "<?=$Name?>"}});
  for (const auto& c : cases) {
    const VariableList& variables = c.variables ? *c.variables : tricky;
    EXPECT_EQ(record(c.text, variables, c.editMode), c.expected) << c.text;
  }
}

TEST(RecordForm, TheAreaCutsThePageAtACharacterBoundary) {
  const VariableList variables = listOf({{"Name", "가나다라"}});
  EXPECT_EQ(record("ab<?=$Name?>", variables, false, 7), "ab가나");  // 6 bytes and the terminator
  // Capacity 6 leaves 5 bytes for text. "ab가" takes 4, and the one left over would hold only half
  // of the next two-byte character.
  EXPECT_EQ(record("ab<?=$Name?>", variables, false, 6), "ab가");   // never half a character
  EXPECT_EQ(record("abc", variables, false, 1), "");
  // Subj2 comes only when it fits behind the rest.
  const VariableList title = listOf({{"Subj1", "B"}, {"Subj2", "CCCC"}});
  EXPECT_EQ(record("<?=$Title?>", title, false, 64), "B (CCCC)");
  // "B (CCCC)" needs 8 bytes and a terminator. With 7 the bracket is dropped whole and not cut in
  // the middle.
  EXPECT_EQ(record("<?=$Title?>", title, false, 7), "B");
}

TEST(PageForm, DefinitionsQuotesAndFirstMatch) {
  // Quotes or round brackets keep spaces and '>' in a value. Without them it ends at the first
  // space or '>', unless a backslash stands before the space. Names may have 16 characters, and 17
  // are a syntax error. An error keeps the output so far, adds the message and drops the rest.
  // "<?" without a '$' passes through, and Writer and Title are ordinary names here, without the
  // record form's special handling.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"<?$A=1?><?$A=2?>[<?=$A?>]", "[1]"},
      {"<?$Old=new?>[<?=$Old?>]", "[kept]"},
      {"<?$F=\"<b>굵게 쓴</b> 글\"?><?=$F?>", "<b>굵게 쓴</b> 글"},
      {"<?$F=<b>굵게</b>?>[<?=$F?>]", "[<b]"},
      {"<?$F='it\\'s'?><?=$F?>", "it's"},
      {"<?$F=(a (b\\) c)?>[<?=$F?>]", "[a (b) c]"},
      {"<?$F=a\\ b c?>[<?=$F?>]", "[a b]"},
      {"<?$F=\"open to the end?>", "...Syntex Error"},
      {"<?$Name456789012345=x?>[<?=$Name456789012345?>]", "[x]"},
      {"before<?$Name4567890123456=x?>after", "before...Syntex Error"},
      {"before<?$NoEquals?>after", "before...Syntex Error"},
      {"before<?=$Open", "before...Syntex Error"},
      {"<?xml version=\"1.0\"?><p>", "<?xml version=\"1.0\"?><p>"},
      {"<?=$Writer?>|<?=$Title?>", "|"},
  };
  for (const auto& c : cases) {
    // Built anew for each row, since a definition from one row would otherwise win over the same
    // name in the next.
    VariableList variables = listOf({{"Old", "kept"}, {"Writer", ""}, {"Subj1", "B"}});
    EXPECT_EQ(page(c.text, variables), c.expected) << c.text;
  }
  // Definitions stay in the list for later renderings that use it.
  VariableList shared;
  // The value is not quoted, so it ends at the first '>' and only "<b" is stored, as the next line
  // shows.
  page("<?$Form=<b>%d</b>?>", shared);
  EXPECT_EQ(page("<?=$Form?>", shared), "<b");
}

TEST(PageForm, ValuesAreCutAt503Bytes) {
  VariableList variables;
  const std::string text = "<?$Long=\"" + std::string(600, 'v') + "\"?><?=$Long?>";
  EXPECT_EQ(page(text, variables), std::string(503, 'v'));
}

TEST(PageForm, ATemplateThatDoesNotFitFails) {
  VariableList variables;
  bool ok = true;
  // Capacity 10 leaves 9 bytes. The ten characters do not fit, and of the message 3 dots, two
  // characters of 2 bytes and a blank make 8. The ninth byte would split the next character.
  EXPECT_EQ(page("0123456789", variables, 10, &ok), "...버퍼 ");  // the message, cut by the area
  EXPECT_FALSE(ok);
  EXPECT_EQ(page("012345678", variables, 10, &ok), "012345678");
  EXPECT_TRUE(ok);
  // The template text itself is 12 characters, 13 with the terminator, so it just fits although
  // only five characters come out.
  EXPECT_EQ(page("01234<?=$X?>", variables, 13, &ok), "01234");
  EXPECT_TRUE(ok);
}

TEST(PageForm, TimeStampIsFourteenDigits) {
  VariableList variables;
  const std::string stamp = page("<?=$TimeStamp?>", variables);
  ASSERT_EQ(stamp.size(), 14u) << stamp;
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  // Comparing as strings is enough, because digit strings of equal length sort like their numbers.
  EXPECT_GE(stamp.substr(0, 4), "2020");
}

TEST(PageNavigation, GroupsOfTenPages) {
  VariableList forms = listOf({{"PageListForm", "[%d]"}, {"PrevPageForm", "이전"}, {"NextPageForm", "다음"}});
  // Pages count from 0 in links and from 1 on screen. 45 records at 20 a page round up to 3 pages.
  // 250 give 13, so page 12 lies in the group 10 to 12 and the previous link leads to 9. 221 give
  // 12, so from page 3 the next link leads to 10, the start of the second group. A page size of 0
  // gives the same list as 20. The current page gets the form and no link.
  const struct {
    int last, perPage, pageNo;
    const char *list, *previous, *next;
  } cases[] = {
      {45, 20, 0, "[1] |\r\n<a href=?Dir=b1&PageNo=1>2</a> |\r\n<a href=?Dir=b1&PageNo=2>3</a>", "", ""},
      {250, 20, 12, "<a href=?Dir=b1&PageNo=10>11</a> |\r\n<a href=?Dir=b1&PageNo=11>12</a> |\r\n[13]",
       "<a href=?Dir=b1&PageNo=9>이전</a>", ""},
      {0, 20, 0, "", "", ""},
      {20, 20, 0, "[1]", "", ""},
      {221, 20, 3, nullptr, "", "<a href=?Dir=b1&PageNo=10>다음</a>"},
      {45, 0, 0, "[1] |\r\n<a href=?Dir=b1&PageNo=1>2</a> |\r\n<a href=?Dir=b1&PageNo=2>3</a>", "", ""},
  };
  for (const auto& c : cases) {
    const sx::BoardPaging paging{"b1", c.last, c.perPage, c.pageNo};
    SCOPED_TRACE(std::to_string(c.last) + "/" + std::to_string(c.perPage) + "/" + std::to_string(c.pageNo));
    // A null list leaves that row's long page list unchecked, so only its previous and next links
    // count.
    if (c.list) {
      EXPECT_EQ(sx::pageList(paging, forms), c.list);
    }
    EXPECT_EQ(sx::previousPage(paging, forms), c.previous);
    EXPECT_EQ(sx::nextPage(paging, forms), c.next);
  }
  // A form with other conversions is used as text: only its first "%d" is the number.
  VariableList odd = listOf({{"PageListForm", "%s%d%d%n"}});
  EXPECT_EQ(sx::pageList({"b1", 5, 20, 0}, odd), "%s1%d%n");
}

class TemplateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sx::makeFolders(tree_ / "BOARD\\free\\"));
    ASSERT_TRUE(sx::makeFolders(tree_ / "SONGTEXT\\"));
    ASSERT_TRUE(sx::makeFolders(tree_ / "HTTPFS\\"));
  }
  // A failed ASSERT_TRUE returns from put alone. The test is marked failed but goes on without the
  // file.
  void put(const std::string& relative, const std::string& bytes) {
    sx::File file;
    ASSERT_TRUE(file.open(tree_ / relative, sx::File::Mode::Write));
    ASSERT_TRUE(file.writeAll(bytes));
  }
  std::string hosting() const { return tree_.path() + "\\"; }

  sx::testing::TempTree tree_{"templates"};
};

TEST_F(TemplateFiles, ReadingGivesTheTextOrOneOfThreeMessages) {
  put("HTTPFS\\FileList.frm", "<repeat>x</repeat>");
  put("SONGTEXT\\Empty.htm", "");
  std::string error;
  // An unreadable template comes back as nullopt. value_or turns that into an empty text, so the
  // comparison fails instead of the test crashing.
  EXPECT_EQ(sx::readTemplate("FileList.frm", sx::TemplateKind::Listing, "HTTPFS\\", hosting(), error).value_or(""),
            "<repeat>x</repeat>");
  EXPECT_FALSE(sx::readTemplate("None.htm", sx::TemplateKind::SongText, "", hosting(), error));
  EXPECT_EQ(error, "'" + (tree_ / "SONGTEXT\\None.htm") + "'을 열 수 없습니다.");
  // An empty file counts as a failure with its own message, separate from a file that cannot be
  // opened.
  EXPECT_FALSE(sx::readTemplate("Empty.htm", sx::TemplateKind::SongText, "", hosting(), error));
  EXPECT_EQ(error, "'" + (tree_ / "SONGTEXT\\Empty.htm") + "'에 내용이 없습니다.");
  // A board id from a request names one folder below BOARD, never a path elsewhere.
  put("secret.htm", "secret");
  for (const char* id : {"..", "free\\..\\..", "..\\", "C:", " . ", "a/b", "<b>"}) {
    // From a folder below BOARD this name climbs back to the root, where secret.htm does exist, so
    // a refusal cannot come from a missing file.
    EXPECT_FALSE(sx::readTemplate("..\\..\\secret.htm", sx::TemplateKind::Board, id, hosting(), error)) << id;
    // Here the id does the climbing: BOARD\..\secret.htm would be the same file.
    EXPECT_FALSE(sx::readTemplate("secret.htm", sx::TemplateKind::Board, id, hosting(), error)) << id;
    // The error text can be written into the page, as the next test shows, so an id such as "<b>"
    // must not come back in it as markup.
    EXPECT_EQ(error.find('<'), std::string::npos) << error;
  }
}

TEST_F(TemplateFiles, BoardPagesReadTheirTemplateAndCounters) {
  // The form is quoted so that its '>' survives, and it is defined ahead of PageList, which uses
  // it.
  put("BOARD\\free\\List.htm", "<?$PageListForm=\"<b>%d</b>\"?><?=$PageList?>/<?=$Dir?>");
  // 30 records at 10 a page make 3 pages. PageNo 1 is the second, so page 2 gets the bold form
  // while 1 and 3 become links.
  put("BOARD\\free\\CONFIG.INI", "[Config]\r\nLastWrtRcdNo=30\r\nPageItemQty=10\r\n");
  VariableList variables = listOf({{"Dir", "free"}, {"PageNo", "1"}});
  char out[512];
  ASSERT_TRUE(sx::renderPageTemplate(TemplateSource::ofFile("List.htm"), variables, out, sizeof out, hosting()));
  EXPECT_STREQ(out, "<a href=?Dir=free&PageNo=0>1</a> |\r\n<b>2</b> |\r\n<a href=?Dir=free&PageNo=2>3</a>/free");

  VariableList missing = listOf({{"Dir", "free"}});
  // The list has no PageNo, but the missing file ends the rendering first and its message lands in
  // the area.
  EXPECT_FALSE(sx::renderPageTemplate(TemplateSource::ofFile("None.htm"), missing, out, sizeof out, hosting()));
  EXPECT_EQ(std::string(out), "'" + (tree_ / "BOARD\\free\\None.htm") + "'을 열 수 없습니다.");

  put("SONGTEXT\\Song.htm", "<?=$Title?>");
  VariableList song = listOf({{"Subj1", "노래"}});
  // The record form reads its file from SONGTEXT, where the page form above took the board's
  // folder from Dir.
  EXPECT_TRUE(sx::fillRecordTemplate(TemplateSource::ofFile("Song.htm"), song, out, sizeof out, false, hosting()));
  EXPECT_STREQ(out, "노래");
}

TEST(PagePiece, AdvancesTheCallersPosition) {
  char area[32];
  char* at = area;
  size_t room = sizeof area;
  VariableList variables = listOf({{"N", "1"}});
  EXPECT_TRUE(sx::renderPagePiece("a<?=$N?>", variables, at, room, ""));
  // Starts on the terminator of the first piece and overwrites it, so the two join up. The
  // definition itself writes nothing.
  EXPECT_TRUE(sx::renderPagePiece("<?$M=2?>b<?=$M?>", variables, at, room, ""));
  EXPECT_STREQ(area, "a1b2");
  EXPECT_EQ(at, area + 4);
  // Only the 4 characters of text are taken off. The terminator stays inside the remaining room,
  // because the next piece writes over it.
  EXPECT_EQ(room, sizeof area - 4);
}

TEST(RepeatBlocks, CuttingRules) {
  using sx::RepeatCutResult;
  using sx::RepeatKind;
  // A listing takes the bare tag, a song text list needs a count of at least 1 and does not see a
  // bare tag as a block, and a board list takes either, with items 0 when no count is given. A
  // syntax error still returns the head, while NoBlock leaves all three parts empty.
  const struct {
    const char* text;
    RepeatKind kind;
    RepeatCutResult result;
    const char *head, *block, *tail;
    int items;
  } cases[] = {
      {"h<repeat>b</repeat>t", RepeatKind::Listing, RepeatCutResult::Cut, "h", "b", "t", 0},
      {"no block here", RepeatKind::Listing, RepeatCutResult::NoBlock, "", "", "", 0},
      {"h<repeat>b", RepeatKind::Listing, RepeatCutResult::SyntaxError, "h", "", "", 0},
      {"h<repeat=5>b</repeat>t", RepeatKind::SongTextList, RepeatCutResult::Cut, "h", "b", "t", 5},
      {"h<repeat=0>b</repeat>t", RepeatKind::SongTextList, RepeatCutResult::SyntaxError, "h", "", "", 0},
      {"h<repeat=5 b</repeat>t", RepeatKind::SongTextList, RepeatCutResult::SyntaxError, "h", "", "", 0},
      {"h<repeat>b</repeat>t", RepeatKind::SongTextList, RepeatCutResult::NoBlock, "", "", "", 0},
      {"h<repeat>b</repeat>t", RepeatKind::BoardList, RepeatCutResult::Cut, "h", "b", "t", 0},
      {"h<repeat=15>b</repeat>t", RepeatKind::BoardList, RepeatCutResult::Cut, "h", "b", "t", 15},
      {"h<repeater>b</repeat>t", RepeatKind::BoardList, RepeatCutResult::SyntaxError, "h", "", "", 0},
  };
  for (const auto& c : cases) {
    const sx::RepeatCut cut = sx::cutRepeatBlock(c.text, c.kind);
    EXPECT_EQ(cut.result, c.result) << c.text;
    EXPECT_EQ(cut.head, c.head) << c.text;
    EXPECT_EQ(cut.block, c.block) << c.text;
    EXPECT_EQ(cut.tail, c.tail) << c.text;
    EXPECT_EQ(cut.items, c.items) << c.text;
  }

  // The text before the reply tag is the record and the text after its end tag the foot. The inner
  // tag divides the reply part into head, item and foot.
  const sx::BoardBlockPieces full =
      sx::cutBoardBlock("rec<reply>rh<replycontent>ri</replycontent>rf</reply>foot");
  EXPECT_FALSE(full.syntaxError);
  EXPECT_EQ(full.record, "rec");
  EXPECT_EQ(full.replyHead, "rh");
  EXPECT_EQ(full.replyItem, "ri");
  EXPECT_EQ(full.replyFoot, "rf");
  EXPECT_EQ(full.recordFoot, "foot");
  const sx::BoardBlockPieces noContent = sx::cutBoardBlock("rec<reply>all of it</reply>foot");
  // Without the inner tag the whole reply part goes into replyHead, and hasReplyContent tells this
  // apart from an empty item.
  EXPECT_EQ(noContent.replyHead, "all of it");
  EXPECT_FALSE(noContent.hasReplyContent);
  EXPECT_TRUE(sx::cutBoardBlock("rec<reply>no end").syntaxError);
  // The closing reply tag is there, but the inner block is never closed, which is an error of its
  // own.
  EXPECT_TRUE(sx::cutBoardBlock("rec<reply><replycontent>no end</reply>").syntaxError);
  EXPECT_EQ(sx::cutBoardBlock("only the record").record, "only the record");
}

}  // namespace
