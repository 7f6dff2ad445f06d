/*
 * Turns result rows into one HTML table held in a string. Each row gives a folder cell and a name
 * cell, then four tag cells if the name has a known media kind. Row text passes through escapeHtml
 * before it joins the markup.
 */
#include "catalog/html_list.h"

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

namespace {

constexpr char kHead[] =
    "<style>\r\n"
    "td {font-family: \"굴림\"; font-size: 9pt; font-style: normal; line-height: 130%; text-decoration: none; "
    "color: black}\r\n"
    "</style>\r\n"
    "<table width=100% border=0 cellpadding=2 cellspacing=2>\r\n"
    "<tr>\r\n"
    "  <td width=20%><b>자료위치</b><br><hr></td>\r\n"
    "  <td width=20%><b>파일명</b><br><hr></td>\r\n"
    "  <td width=15%><b>아티스트</b><br><hr></td>\r\n"
    "  <td width=15%><b>곡제목</b><br><hr></td>\r\n"
    "  <td width=15%><b>앨범</b><br><hr></td>\r\n"
    "  <td><b>설명</b><br><hr></td>\r\n"
    "</tr>\r\n";

void tagCell(std::string& out, const ResultRow& row, int v2, int v1) {
  // The v2 text wins and v1 fills in only when it is empty; with both empty the cell gets a <br>.
  const std::string& value = row[v2].empty() ? row[v1] : row[v2];
  out += "  <td>";
  out += value.empty() ? std::string("<br>") : escapeHtml(value);
  out += "</td>\r\n";
}

}  // namespace

std::string lastFolderName(std::string_view folder) {
  if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  size_t start = 0;
  // Steps by whole characters, since the second byte of a CP949 pair can equal a backslash. For
  // "D:\MP3\Artist" start moves to 3, then 7.
  for (size_t i = 0; i < folder.size(); i += charLength(folder, i))
    if (folder[i] == '\\') start = i + 1;
  return std::string(folder.substr(start));
}

std::string htmlListText(const std::vector<ResultRow>& rows) {
  std::string out = kHead;
  for (const ResultRow& row : rows) {
    out += "<tr>\r\n  <td>[";
    out += escapeHtml(lastFolderName(row[kColumnFolder]));
    out += "]</td>\r\n";
    const MediaKind media = mediaKindOf(row[kColumnName]);
    const bool tagged = media != MediaKind::Other;
    // Five columns cover the name and the four tag cells left out, keeping six per row as in
    // kHead.
    out += tagged ? "  <td>" : "  <td colspan=5>";
    out += escapeHtml(row[kColumnName]);
    out += "</td>\r\n";
    if (tagged) {
      // The order of these calls must match the headings in kHead.
      tagCell(out, row, kColumnArtist2, kColumnArtist);
      tagCell(out, row, kColumnTitle2, kColumnTitle);
      tagCell(out, row, kColumnAlbum2, kColumnAlbum);
      tagCell(out, row, kColumnComment2, kColumnComment);
    }
    out += "</tr>\r\n";
  }
  out += "</table>\r\n";
  return out;
}

}  // namespace sx
