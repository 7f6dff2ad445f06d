// The renderer over in-memory sources: where templates, board counters and the time come from,
// how often a page asks for the counters, where the page limit cuts, and the escaped board id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/template_engine.h"
#include "tests/support/memory_page_sources.h"
#include "tests/support/variable_lists.h"

namespace {

using sx::PageBuffer;
using sx::PageRenderer;
using sx::TemplateSource;
using sx::VariableList;
using sx::testing::MemoryPageSources;

using sxtest::listOf;

TEST(PageRenderer, TemplatesCountersAndTimeComeFromTheSources) {
  MemoryPageSources sources;
  sources.put("free", "List.htm", "<?$PageListForm=\"<b>%d</b>\"?><?=$PageList?>/<?=$Dir?>@<?=$TimeStamp?>");
  sources.put("free", "Plain.htm", "<?$PageListForm=[%d]?><?=$PrevPage?>|<?=$NextPage?>|<?=$PageList?>");
  sources.put("", "Song.htm", "<?=$Title?>|<?=$Writer?>");
  sources.board("free", {30, 10});
  const struct {
    bool pageForm;
    const char* fileName;
    const char* pageNo;
    const char* expected;
    bool ok;
  } cases[] = {
      {true, "List.htm", "1",
       "<a href=?Dir=free&PageNo=0>1</a> |\r\n<b>2</b> |\r\n<a href=?Dir=free&PageNo=2>3</a>/free@20270104090507", true},
      {true, "Plain.htm", "0", "||[1] |\r\n<a href=?Dir=free&PageNo=1>2</a> |\r\n<a href=?Dir=free&PageNo=2>3</a>", true},
      {true, "None.htm", "0", "no free|None.htm", false},
      {false, "Song.htm", "0", "노래|운영자", true},
      {false, "None.htm", "0", "no |None.htm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    VariableList variables =
        listOf({{"Dir", "free"}, {"PageNo", c.pageNo}, {"Subj1", "노래"}});
    PageBuffer out(4096);
    PageRenderer renderer(sources);
    const bool ok = c.pageForm ? renderer.renderPage(TemplateSource::ofFile(c.fileName), variables, out)
                               : renderer.fillRecord(TemplateSource::ofFile(c.fileName), variables, false, out);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(out.text(), c.expected);
  }
  sources.clock = {1999, 12, 31, 23, 59, 58, 5};
  VariableList none;
  PageBuffer stamp(64);
  PageRenderer(sources).renderPiece("<?=$TimeStamp?>", none, stamp);
  EXPECT_EQ(stamp.text(), "19991231235958");
}

TEST(PageRenderer, ABoardsCountersAreReadOncePerPage) {
  MemoryPageSources sources;
  sources.board("free", {250, 20});
  VariableList variables = listOf({{"Dir", "free"}, {"PageNo", "12"}, {"PrevPageForm", "<"}, {"NextPageForm", ">"}});
  PageRenderer renderer(sources);
  PageBuffer out(4096);
  // A board list page: several pieces, each with navigation tags.
  for (int piece = 0; piece < 3; ++piece) renderer.renderPiece("<?=$PrevPage?><?=$PageList?><?=$NextPage?>", variables, out);
  EXPECT_EQ(sources.counterReads, 1);
  EXPECT_NE(out.text().find("<a href=?Dir=free&PageNo=9><</a>"), std::string::npos) << out.text();

  // The next page asks again; so does a page whose template names another board on the way.
  PageRenderer next(sources);
  VariableList unnamed;
  PageBuffer other(4096);
  next.renderPiece("<?=$PageList?><?$Dir=free?><?=$PageList?><?=$PageList?>", unnamed, other);
  EXPECT_EQ(sources.counterReads, 3);
  EXPECT_NE(other.text().find("<a href=?Dir=free&PageNo=1>2</a>"), std::string::npos) << other.text();
}

TEST(PageBuffer, GrowsToItsLimitAndEndsAtTheFirstCut) {
  const struct {
    size_t limit;
    std::vector<const char*> writes;
    const char* expected;
    bool full;
  } cases[] = {
      {6, {"ab", "가나"}, "ab가나", true},
      {5, {"ab", "가나", "c"}, "ab가", true},  // one byte left after the cut, but the page has ended
      {4, {"ab", "c", "d", "e"}, "abcd", true},
      {3, {"abcd", "e"}, "abc", true},
      {8, {"ab", "", "c"}, "abc", false},
      {0, {"a"}, "", true},
  };
  for (const auto& c : cases) {
    PageBuffer page(c.limit);
    for (const char* text : c.writes) page.write(text);
    EXPECT_EQ(page.text(), c.expected) << c.limit;
    EXPECT_EQ(page.full(), c.full) << c.limit;
  }
  // No fixed area behind it: a long page is whole while it stays under the limit.
  PageBuffer large(1 << 20);
  const std::string line(1000, 'x');
  for (int i = 0; i < 500; ++i) large.write(line);
  EXPECT_EQ(large.text().size(), 500000u);
  EXPECT_EQ(large.room(), (1u << 20) - 500000u);
}

TEST(PageRenderer, TheLimitCutsThePage) {
  MemoryPageSources sources;
  // The page form takes only a source that fits the page; a piece is rendered whatever its size.
  const struct {
    bool piece;
    const char* text;
    size_t limit;
    const char* expected;
    bool ok;
  } cases[] = {
      {false, "0123456789", 9, "...버퍼 ", false},  // the message is cut too
      {false, "0123456789", 10, "0123456789", true},
      {false, "x<?=$Open", 16, "x...Syntex Error", true},  // a syntax error is still a page
      {false, "x<?=$Open", 9, "x...Synte", true},
      {true, "ab<?=$K?>cd", 6, "ab가나", true},
      {true, "ab<?=$K?>cd", 7, "ab가나", true},  // the cut ends the page: "c" does not follow it
      {true, "ab<?=$K?>cd", 8, "ab가나다", true},
      {true, "ab<?=$K?>cd", 9, "ab가나다c", true},
  };
  for (const auto& c : cases) {
    VariableList variables = listOf({{"K", "가나다"}});
    PageBuffer out(c.limit);
    PageRenderer renderer(sources);
    bool ok = true;
    if (c.piece)
      renderer.renderPiece(c.text, variables, out);
    else
      ok = renderer.renderPage(TemplateSource::ofText(c.text), variables, out);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(out.text(), c.expected) << c.text << " " << c.limit;
  }
  // Pieces written one after another share the page and its end.
  VariableList variables = listOf({{"K", "가나다"}});
  PageBuffer out(6);
  PageRenderer renderer(sources);
  renderer.renderPiece("ab<?=$K?>", variables, out);
  renderer.renderPiece("z", variables, out);
  EXPECT_EQ(out.text(), "ab가나");
  // A page far larger than any old area.
  const std::string big(300000, 'p');
  PageBuffer whole(1 << 20);
  EXPECT_TRUE(PageRenderer(sources).renderPage(TemplateSource::ofText(big + "<?=$K?>"), variables, whole));
  EXPECT_EQ(whole.text(), big + "가나다");
}

TEST(PageNavigation, TheBoardIdIsEscapedInTheLinks) {
  const struct {
    const char* boardId;
    const char* shown;
  } cases[] = {
      {"free_1", "free_1"},
      {"a b", "a%20b"},
      {"x><script>", "x%3E%3Cscript%3E"},
      {"q\"'`", "q%22%27%60"},
      {"a&PageNo=9", "a%26PageNo%3D9"},
      {"게시판", "게시판"},
  };
  MemoryPageSources sources;
  const VariableList forms = listOf({{"PageListForm", "[%d]"}, {"PrevPageForm", "P"}, {"NextPageForm", "N"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boardId);
    const std::string link = std::string("<a href=?Dir=") + c.shown + "&PageNo=";
    EXPECT_EQ(sx::pageList({c.boardId, 45, 20, 0}, forms), "[1] |\r\n" + link + "1>2</a> |\r\n" + link + "2>3</a>");
    EXPECT_EQ(sx::previousPage({c.boardId, 250, 20, 12}, forms), link + "9>P</a>");
    EXPECT_EQ(sx::nextPage({c.boardId, 250, 20, 2}, forms), link + "10>N</a>");
    // And so through a page whose board id came with the request.
    sources.board(c.boardId, {45, 20});
    VariableList variables = listOf({{"Dir", c.boardId}});
    PageBuffer out(4096);
    PageRenderer(sources).renderPiece("<?=$PageList?>", variables, out);
    EXPECT_NE(out.text().find(link + "1>2</a>"), std::string::npos) << out.text();
  }
}

}  // namespace
