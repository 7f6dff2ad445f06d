#include "pages/template_engine.h"

#include "core/cp949.h"
#include "core/format.h"
#include "core/html_escape.h"
#include "core/settings.h"

namespace sx {

namespace {

constexpr size_t kRecordNameLimit = 259;
constexpr size_t kDefinedNameLimit = 16;
constexpr size_t kDefinedValueLimit = 503;
constexpr size_t kLinkLimit = 520;

// Puts the template text in text (asking the sources when the source names one); on failure
// the sources' message is written instead.
bool takeSource(const TemplateSource& source, TemplateKind kind, std::string_view place, PageSources& sources,
                std::string& loaded, std::string_view& text, PageBuffer& out) {
  if (source.fileName.empty()) {
    text = source.text;
    return true;
  }
  std::string error;
  std::optional<std::string> read = sources.templateText(kind, place, source.fileName, error);
  if (!read) {
    out.write(error);
    return false;
  }
  loaded = std::move(*read);
  text = loaded;
  return true;
}

// room: the bytes the page still takes.
std::string recordValue(std::string_view name, const VariableList& variables, bool editMode, size_t room) {
  if (name == "Title") {
    std::string title;
    if (!variables.lookup("Album").empty()) title.append(variables.lookup("Album")).append(" - ");
    title.append(variables.lookup("Subj1"));
    const std::string_view second = variables.lookup("Subj2");
    if (!second.empty() && second.size() + 3 <= room) title.append(" (").append(second).append(")");
    return title;
  }
  if (name == "No") return std::string(variables.first());
  if (!editMode && name == "WriterInfo") {
    const std::string_view info = variables.lookup(name);
    return info.empty() ? "<br>" : std::string(info);
  }
  if (!editMode && name == "Writer") {
    const std::string_view writer = variables.lookup(name);
    return writer.empty() ? "운영자" : std::string(writer);
  }
  if (name.size() > kRecordNameLimit) return {};
  return std::string(variables.lookup(name));
}

// The value of a definition from its first byte; end receives the position after the token.
std::string definedValue(std::string_view text, size_t start, size_t& end) {
  std::string value;
  auto keep = [&value](char c) {
    // Bytes over the limit are dropped but the scan goes on, so end still lands behind the whole
    // token.
    if (value.size() < kDefinedValueLimit) value += c;
  };
  size_t at = start;
  char close = 0;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'' || text[at] == '(')) {
    close = text[at] == '(' ? ')' : text[at];
    ++at;
  }
  while (at < text.size()) {
    // The unsigned cast in the test below matters for Korean text: as signed chars, bytes above
    // 127 would be negative and end the value like a blank.
    const char c = text[at];
    // An unquoted value also ends before the tag's own "?>": "<?$A=1?>" defines "1".
    if (close ? c == close
              : (static_cast<unsigned char>(c) <= 32 || c == '>' || (c == '?' && text.substr(at + 1).starts_with(">"))))
      break;
    // A backslash keeps the next character literally, so a value can contain its own closing
    // character; a backslash as the very last byte is kept as itself.
    if (c == '\\' && at + 1 < text.size()) {
      keep(text[at + 1]);
      at += 2;
      continue;
    }
    keep(c);
    ++at;
  }
  if (close && at < text.size()) ++at;  // the closing character is not part of the value
  end = at;
  return value;
}

// The first "%d" of an operator's form replaced by number, the rest kept as text.
std::string withNumber(std::string_view form, int number) {
  // The form is searched, not used as a format string, so other percent signs in it stay plain
  // text. "[%d]" with 3 gives "[3]".
  const size_t at = form.find("%d");
  if (at == std::string_view::npos) return std::string(form);
  std::string text(form.substr(0, at));
  text += std::to_string(number);
  text.append(form.substr(at + 2));
  return text;
}

// The board id comes from the request and sits in an unquoted href.
std::string pageLink(const BoardPaging& paging, int index, std::string_view shown) {
  std::string link = "<a href=?Dir=" + escapeHrefPart(paging.boardId) + "&PageNo=" + std::to_string(index) + ">";
  link.append(shown).append("</a>");
  return link.size() > kLinkLimit ? link.substr(0, boundaryLength(link, kLinkLimit)) : link;
}

int pageCount(const BoardPaging& paging) {
  const int perPage = paging.itemsPerPage > 0 ? paging.itemsPerPage : 20;
  if (paging.lastRecord <= 0) return 0;
  // Rounds up: 41 records at 20 per page give (20 + 41 - 1) / 20 = 3 pages. The fallback to 20
  // above also keeps the divisor from being zero.
  return (perPage + paging.lastRecord - 1) / perPage;
}

// Pages are navigated in groups of ten: page 27 belongs to the group starting at 20, and a
// negative page number counts as the first group.
int groupStart(const BoardPaging& paging) { return paging.pageNo > 0 ? paging.pageNo / 10 * 10 : 0; }

std::string timeStamp(const CalendarTime& now) {
  return formatString(14, "%d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
}

}  // namespace

bool PageRenderer::fillRecord(const TemplateSource& source, const VariableList& variables, bool editMode,
                              PageBuffer& out) {
  std::string loaded;
  std::string_view text;
  if (!takeSource(source, TemplateKind::SongText, {}, sources_, loaded, text, out)) return false;
  size_t at = 0;
  while (!out.full()) {
    const size_t tag = text.find("<?=$", at);
    if (tag == std::string_view::npos) {
      out.write(text.substr(at));
      break;
    }
    out.write(text.substr(at, tag - at));
    const size_t close = text.find("?>", tag + 4);
    if (close == std::string_view::npos) {
      out.write(kSyntaxErrorText);
      break;
    }
    out.write(recordValue(text.substr(tag + 4, close - tag - 4), variables, editMode, out.room()));
    at = close + 2;
  }
  return true;
}

bool PageRenderer::renderPage(const TemplateSource& source, VariableList& variables, PageBuffer& out) {
  std::string loaded;
  std::string_view text;
  if (!takeSource(source, TemplateKind::Board, variables.lookup("Dir"), sources_, loaded, text, out)) return false;
  if (text.size() > out.room()) {
    out.write(kTemplateTooLongText);
    return false;
  }
  renderText(text, variables, out);
  return true;
}

void PageRenderer::renderPiece(std::string_view piece, VariableList& variables, PageBuffer& out) {
  renderText(piece, variables, out);
}

BoardPaging PageRenderer::boardPaging(const VariableList& variables) {
  BoardPaging paging;
  paging.boardId = std::string(variables.lookup("Dir"));
  paging.pageNo = parseLeadingInt(variables.lookup("PageNo")).value_or(0);
  // A page names one board; a definition in the template could still name another.
  if (!board_ || board_->boardId != paging.boardId) board_ = BoardRead{paging.boardId, sources_.boardCounters(paging.boardId)};
  paging.lastRecord = board_->counters.lastRecord;
  paging.itemsPerPage = board_->counters.itemsPerPage;
  return paging;
}

std::string PageRenderer::substitution(std::string_view name, VariableList& variables) {
  if (name == "PageList" || name == "PrevPage" || name == "NextPage") {
    const BoardPaging paging = boardPaging(variables);
    if (name == "PageList") return pageList(paging, variables);
    return name == "PrevPage" ? previousPage(paging, variables) : nextPage(paging, variables);
  }
  if (name == "TimeStamp") return timeStamp(sources_.now());
  return std::string(variables.lookup(name));
}

// The page form's loop over text: true at its end or where the page is full, false at a
// syntax error (its text already written).
bool PageRenderer::renderText(std::string_view text, VariableList& variables, PageBuffer& out) {
  size_t at = 0;
  while (!out.full()) {
    const size_t tag = text.find("<?", at);
    if (tag == std::string_view::npos) {
      out.write(text.substr(at));
      return true;
    }
    out.write(text.substr(at, tag - at));
    if (text.substr(tag + 2).starts_with("$")) {
      const size_t nameStart = tag + 3;
      const size_t equals = text.find('=', nameStart);
      if (equals == std::string_view::npos || equals - nameStart > kDefinedNameLimit) break;
      size_t valueEnd = 0;
      const std::string value = definedValue(text, equals + 1, valueEnd);
      const size_t close = text.find("?>", valueEnd);
      if (close == std::string_view::npos) break;
      variables.add(text.substr(nameStart, equals - nameStart), value);
      at = close + 2;
    } else if (text.substr(tag + 2).starts_with("=$")) {
      const size_t nameStart = tag + 4;
      const size_t close = text.find("?>", nameStart);
      if (close == std::string_view::npos) break;
      at = close + 2;
      out.write(substitution(text.substr(nameStart, close - nameStart), variables));
    } else {
      // Neither a definition nor a substitution (an XML declaration, say): plain text.
      out.write("<?");
      at = tag + 2;
    }
  }
  if (out.full()) return true;
  out.write(kSyntaxErrorText);
  return false;
}

std::string pageList(const BoardPaging& paging, const VariableList& variables) {
  const int count = pageCount(paging);
  const int start = groupStart(paging);
  // With page 12 of 15 pages, start is 10 and end is 15, so numbers 11 to 15 appear and 13 takes
  // the operator's form. A page number in a group past the last page gives an empty list.
  const int end = start + 10 < count ? start + 10 : count;
  std::string list;
  for (int i = start; i < end; ++i) {
    if (i == paging.pageNo)
      list += withNumber(variables.lookup("PageListForm"), i + 1);
    else
      list += pageLink(paging, i, std::to_string(i + 1));
    if (i + 1 < end) list += " |\r\n";
  }
  return list;
}

std::string previousPage(const BoardPaging& paging, const VariableList& variables) {
  const int start = groupStart(paging);
  // Leads to the last page of the group before: from start 20 to index 19.
  return start != 0 ? pageLink(paging, start - 1, variables.lookup("PrevPageForm")) : std::string();
}

std::string nextPage(const BoardPaging& paging, const VariableList& variables) {
  const int start = groupStart(paging);
  // Leads to the first page of the next group, if it exists: with start 10, index 20 needs at
  // least 21 pages.
  return pageCount(paging) - 1 >= start + 10 ? pageLink(paging, start + 10, variables.lookup("NextPageForm"))
                                              : std::string();
}

}  // namespace sx
