#include "catalog/html_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sx::ResultRow;

ResultRow row(const std::string& folder, const std::string& name, const std::string& artist,
              const std::string& artist2 = "", const std::string& comment = "") {
  ResultRow r;
  r[sx::kColumnFolder] = folder;
  r[sx::kColumnName] = name;
  r[sx::kColumnArtist] = artist;
  r[sx::kColumnArtist2] = artist2;
  r[sx::kColumnComment] = comment;
  return r;
}

// The table rows after the head, each as the list of its cells' opening tags and contents.
struct Cell {
  std::string open;  // "<td>" or "<td colspan=5>"
  std::string text;
};
std::vector<std::vector<Cell>> bodyRows(const std::string& html) {
  std::vector<std::vector<Cell>> rows;
  size_t at = html.find("</tr>\r\n");  // end of the head row
  while ((at = html.find("<tr>\r\n", at)) != std::string::npos) {
    const size_t end = html.find("</tr>\r\n", at);
    std::vector<Cell> cells;
    for (size_t c = html.find("  <td", at); c != std::string::npos && c < end; c = html.find("  <td", c + 1)) {
      const size_t close = html.find('>', c);
      const size_t stop = html.find("</td>\r\n", close);
      cells.push_back({html.substr(c + 2, close - c - 1), html.substr(close + 1, stop - close - 1)});
    }
    rows.push_back(cells);
    at = end;
  }
  return rows;
}

TEST(HtmlList, HeadRowsColspanAndEscaping) {
  const std::vector<ResultRow> rows = {
      row("D:\\MP3\\Artist\\", "a.mp3", "가수", "V2 <가수> & \"밴드\""),
      row("D:\\영화\\", "movie.avi", "무시"),
      row("\\\\서버\\공유\\", "b.RM", "", "", "설명 1<2"),
      row("E:\\", "c<d>.txt", ""),
  };
  const std::string html = sx::htmlListText(rows);
  const std::string head =
      "<style>\r\ntd {font-family: \"굴림\"; font-size: 9pt; font-style: normal; line-height: 130%; "
      "text-decoration: none; color: black}\r\n</style>\r\n<table width=100% border=0 cellpadding=2 "
      "cellspacing=2>\r\n<tr>\r\n  <td width=20%><b>자료위치</b><br><hr></td>\r\n  <td "
      "width=20%><b>파일명</b><br><hr></td>\r\n  <td width=15%><b>아티스트</b><br><hr></td>\r\n  <td "
      "width=15%><b>곡제목</b><br><hr></td>\r\n  <td width=15%><b>앨범</b><br><hr></td>\r\n  "
      "<td><b>설명</b><br><hr></td>\r\n</tr>\r\n";
  ASSERT_EQ(html.substr(0, head.size()), head);
  EXPECT_EQ(html.substr(html.size() - 10), "</table>\r\n");

  const auto body = bodyRows(html);
  ASSERT_EQ(body.size(), 4u);
  // MP3: folder, name, artist (version 2 first), title, album, comment; empty ones are "<br>".
  ASSERT_EQ(body[0].size(), 6u);
  EXPECT_EQ(body[0][0].text, "[Artist]");
  EXPECT_EQ(body[0][1].open, "<td>");
  EXPECT_EQ(body[0][2].text, "V2 &lt;가수&gt; &amp; &quot;밴드&quot;");
  EXPECT_EQ(body[0][3].text, "<br>");
  // Another type: one cell spanning the five.
  ASSERT_EQ(body[1].size(), 2u);
  EXPECT_EQ(body[1][0].text, "[영화]");
  EXPECT_EQ(body[1][1].open, "<td colspan=5>");
  EXPECT_EQ(body[1][1].text, "movie.avi");
  // RM counts like MP3, whatever the case.
  ASSERT_EQ(body[2].size(), 6u);
  EXPECT_EQ(body[2][0].text, "[공유]");
  EXPECT_EQ(body[2][2].text, "<br>");
  EXPECT_EQ(body[2][5].text, "설명 1&lt;2");
  ASSERT_EQ(body[3].size(), 2u);
  EXPECT_EQ(body[3][0].text, "[E:]");
  EXPECT_EQ(body[3][1].text, "c&lt;d&gt;.txt");
  // No markup comes from a value: every "<" left is one of ours.
  EXPECT_EQ(html.find("<가수>"), std::string::npos);
}

TEST(HtmlList, EscapingLeavesTwoByteCharactersWhole) {
  // 0x3C is no trail byte: a browser reads it as "<" after the lone 0xB5, so it is escaped.
  EXPECT_EQ(sx::escapeHtml("\xB5\x3C&"), "\xB5&lt;&amp;");
  EXPECT_EQ(sx::escapeHtml("\xB5\x22\xB0\xA1\x8C\x63"), "\xB5&quot;\xB0\xA1\x8C\x63");  // 가 and 똠 stay whole
  EXPECT_EQ(sx::lastFolderName("D:\\MP3\\\xB5\x5C\\"), "\xB5\x5C");
  EXPECT_EQ(sx::htmlListText({}).find("<tr>\r\n  <td>["), std::string::npos);
}

}  // namespace
