/*
 * Turns template text into page text inside a caller's fixed area. Both forms get their source
 * through takeSource, walk it once from left to right and send plain text and values through an
 * AreaWriter, which does the cutting and terminating. The record form leaves the variables alone;
 * the page form also appends definitions to them, so a definition serves only the tags after it.
 * Navigation values are computed from the board's settings when their tag is met. Load errors and
 * syntax errors are written into the area as page text.
 */
#include "pages/template_engine.h"

#include <new>

#include "core/cp949.h"
#include "core/data_folders.h"
#include "core/format.h"
#include "core/fsys.h"
#include "core/memory.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "serving/path_safety.h"

namespace sx {

namespace {

constexpr size_t kRecordNameLimit = 259;
constexpr size_t kDefinedNameLimit = 16;
constexpr size_t kDefinedValueLimit = 503;
constexpr size_t kLinkLimit = 520;
constexpr int64_t kTemplateSizeLimit = 16 << 20;

// Bounded writes into the caller's area: one byte always stays for the terminator, and a text
// that does not fit is cut at a character boundary.
class AreaWriter {
 public:
  AreaWriter(char* out, size_t capacity) : out_(out), room_(capacity) {
    if (room_ > 0) *out_ = 0;
  }
  void write(std::string_view text) {
    // A room of 1 is the terminator's byte, and a room of 0 is an area without even that, so
    // neither is touched.
    if (room_ <= 1 || text.empty()) return;
    // With a room of 10, a text of 9 bytes goes in whole, while one of 10 is cut to 9 bytes or
    // fewer.
    const size_t n = text.size() < room_ ? text.size() : boundaryLength(text, room_ - 1);
    copyBytes(out_, room_, text.data(), n);
    out_ += n;
    room_ -= n;
    *out_ = 0;
  }
  bool full() const { return room_ <= 1; }
  size_t room() const { return room_; }
  char* position() const { return out_; }

 private:
  char* out_;
  size_t room_;
};

// Resizes rather than reserves, because the file is read straight into the string's bytes; running
// out of memory becomes false instead of an exception.
bool reserveText(std::string& text, size_t size) {
  try {
    text.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Puts the loaded template text in text (reading the file when the source names one).
bool takeSource(const TemplateSource& source, TemplateKind kind, std::string_view place,
                std::string_view webHostingFolder, std::string& loaded, std::string_view& text, AreaWriter& out) {
  if (source.fileName.empty()) {
    text = source.text;
    return true;
  }
  std::string error;
  std::optional<std::string> read = readTemplate(source.fileName, kind, place, webHostingFolder, error);
  if (!read) {
    // The reason for the failure becomes the content of the page, so the caller has something to
    // send even on false.
    out.write(error);
    return false;
  }
  loaded = std::move(*read);
  // text is only a view of loaded, which is why the caller owns loaded and must keep it for the
  // whole rendering.
  text = loaded;
  return true;
}

std::string recordValue(std::string_view name, const VariableList& variables, bool editMode, size_t room) {
  if (name == "Title") {
    std::string title;
    // Album "A", Subj1 "B" and Subj2 "C" give "A - B (C)"; an empty Album or Subj2 drops its
    // separator too.
    if (!variables.lookup("Album").empty()) title.append(variables.lookup("Album")).append(" - ");
    title.append(variables.lookup("Subj1"));
    const std::string_view second = variables.lookup("Subj2");
    // The 3 stands for " (" and ")": with a room of 20, a Subj2 of 16 bytes is added and one of 17
    // is left out.
    if (!second.empty() && second.size() + 3 < room) title.append(" (").append(second).append(")");
    return title;
  }
  // Takes the first entry whole, whatever it holds, so the bare number must be added to the list
  // before the named values.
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

// index is the zero-based page number the link carries; shown is what the reader sees, so the link
// for index 4 in a page list reads "5".
std::string pageLink(const BoardPaging& paging, int index, std::string_view shown) {
  std::string link = "<a href=?Dir=" + paging.boardId + "&PageNo=" + std::to_string(index) + ">";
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

std::string timeStamp() {
  const CalendarTime now = currentLocalTime();
  // Each part after the year is padded to two digits, so with four-digit years the stamps sort as
  // text in time order.
  return formatString(14, "%d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
}

std::string substitution(std::string_view name, VariableList& variables, std::string_view webHostingFolder) {
  // These names are tested before the variables, so a variable of the same name is not reached.
  if (name == "PageList" || name == "PrevPage" || name == "NextPage") {
    const BoardPaging paging = readBoardPaging(variables, webHostingFolder);
    if (name == "PageList") return pageList(paging, variables);
    return name == "PrevPage" ? previousPage(paging, variables) : nextPage(paging, variables);
  }
  if (name == "TimeStamp") return timeStamp();
  return std::string(variables.lookup(name));
}

// The page form's loop over text: true at its end, false at a syntax error (already written).
bool renderPageText(std::string_view text, VariableList& variables, AreaWriter& out, std::string_view webHostingFolder) {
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
      // Each break in this loop leads to the syntax error text after it; here for a definition
      // without "=" or with a name over 16 bytes.
      if (equals == std::string_view::npos || equals - nameStart > kDefinedNameLimit) break;
      size_t valueEnd = 0;
      const std::string value = definedValue(text, equals + 1, valueEnd);
      // Whatever stands between the value's end and the closing tag is skipped. For "<?$A=1?>" the
      // value ends at 6, close is 6 and the scan resumes at 8.
      const size_t close = text.find("?>", valueEnd);
      if (close == std::string_view::npos) break;
      variables.add(text.substr(nameStart, equals - nameStart), value);
      at = close + 2;
    } else if (text.substr(tag + 2).starts_with("=$")) {
      const size_t nameStart = tag + 4;
      const size_t close = text.find("?>", nameStart);
      if (close == std::string_view::npos) break;
      at = close + 2;
      // The scan continues behind the tag in the template, so tags inside a substituted value are
      // not processed.
      out.write(substitution(text.substr(nameStart, close - nameStart), variables, webHostingFolder));
    } else {
      // Neither a definition nor a substitution (an XML declaration, say): plain text.
      out.write("<?");
      at = tag + 2;
    }
  }
  // The loop also ends when the area is full; that is a cut page, not a syntax error.
  if (out.full()) return true;
  out.write(kSyntaxErrorText);
  return false;
}

}  // namespace

std::optional<std::string> templateFolder(TemplateKind kind, std::string_view place, std::string_view webHostingFolder) {
  std::string folder = dataBaseFolder(webHostingFolder);
  switch (kind) {
    case TemplateKind::SongText:
      return folder + "SONGTEXT\\";
    case TemplateKind::Board:
      // A board id comes from a request: one plain folder name, never a path.
      if (checkComponent(place) != PathVerdict::Ok) return std::nullopt;
      return folder + "BOARD\\" + std::string(place) + "\\";
    // place is appended as it stands, so it must bring its own closing backslash.
    case TemplateKind::Listing:
      return folder + std::string(place);
  }
  return std::nullopt;
}

std::optional<std::string> readTemplate(std::string_view fileName, TemplateKind kind, std::string_view place,
                                        std::string_view webHostingFolder, std::string& error) {
  const std::optional<std::string> folder = templateFolder(kind, place, webHostingFolder);
  // A refused board id is not repeated in the page.
  const std::string path = folder.value_or(dataBaseFolder(webHostingFolder) + "BOARD\\") + std::string(fileName);
  File file;
  if (!folder || checkComponent(fileName) != PathVerdict::Ok || !file.open(path, File::Mode::Read)) {
    error = formatString(600, "'%s'을 열 수 없습니다.", path);
    return std::nullopt;
  }
  const int64_t size = file.size();
  if (size <= 0) {
    error = formatString(600, "'%s'에 내용이 없습니다.", path);
    return std::nullopt;
  }
  // A page is at most the server's 100,000-byte area: a huge file is not taken into memory.
  std::string text;
  // The limit is tested first, so only sizes from 1 byte to 16 MB reach the cast and the
  // allocation.
  if (size > kTemplateSizeLimit || !reserveText(text, static_cast<size_t>(size))) {
    error = kNoWorkingMemoryText;
    return std::nullopt;
  }
  // A short read counts as a failure, so a partly filled text is not returned.
  if (file.read(text.data(), text.size()) != static_cast<long>(text.size())) {
    error = formatString(600, "'%s'을 읽기 오류가 발생했습니다.", path);
    return std::nullopt;
  }
  return text;
}

bool fillRecordTemplate(const TemplateSource& source, const VariableList& variables, char* out, size_t capacity,
                        bool editMode, std::string_view webHostingFolder) {
  AreaWriter writer(out, capacity);
  std::string loaded;
  std::string_view text;
  if (!takeSource(source, TemplateKind::SongText, {}, webHostingFolder, loaded, text, writer)) return false;
  size_t at = 0;
  while (!writer.full()) {
    // Only this exact opening is a tag here; a definition or another "<?" passes through as text.
    const size_t tag = text.find("<?=$", at);
    if (tag == std::string_view::npos) {
      writer.write(text.substr(at));
      break;
    }
    writer.write(text.substr(at, tag - at));
    const size_t close = text.find("?>", tag + 4);
    if (close == std::string_view::npos) {
      writer.write(kSyntaxErrorText);
      break;
    }
    // The 4 is the length of "<?=$": in "<?=$No?>" close is 6, so the name has 6 - 0 - 4 = 2
    // bytes.
    writer.write(recordValue(text.substr(tag + 4, close - tag - 4), variables, editMode, writer.room()));
    at = close + 2;
  }
  return true;
}

bool renderPageTemplate(const TemplateSource& source, VariableList& variables, char* out, size_t capacity,
                        std::string_view webHostingFolder) {
  AreaWriter writer(out, capacity);
  std::string loaded;
  std::string_view text;
  // The board is looked up before rendering starts, so "Dir" must already be in variables; a
  // definition in the template comes too late.
  if (!takeSource(source, TemplateKind::Board, variables.lookup("Dir"), webHostingFolder, loaded, text, writer))
    return false;
  // Compares the source, not the finished page; an equal size is refused too, since the terminator
  // needs a byte.
  if (text.size() >= capacity) {
    writer.write(kTemplateTooLongText);
    return false;
  }
  renderPageText(text, variables, writer, webHostingFolder);
  return true;
}

bool renderPagePiece(std::string_view piece, VariableList& variables, char*& out, size_t& capacity,
                     std::string_view webHostingFolder) {
  AreaWriter writer(out, capacity);
  renderPageText(piece, variables, writer, webHostingFolder);
  capacity = writer.room();
  // out now points at the terminator, which the next piece overwrites, so the area stays one
  // string. Writing 30 bytes into 100 leaves a capacity of 70.
  out = writer.position();
  return true;
}

BoardPaging readBoardPaging(const VariableList& variables, std::string_view webHostingFolder) {
  BoardPaging paging;
  paging.boardId = std::string(variables.lookup("Dir"));
  paging.pageNo = parseLeadingInt(variables.lookup("PageNo")).value_or(0);
  // For a refused board id the counters keep their defaults; with lastRecord 0 there are no pages
  // to list.
  if (const std::optional<std::string> folder = templateFolder(TemplateKind::Board, paging.boardId, webHostingFolder)) {
    Settings config(*folder + "CONFIG.INI");
    paging.lastRecord = config.readInt("Config", "LastWrtRcdNo", 0);
    paging.itemsPerPage = config.readInt("Config", "PageItemQty", 20);
  }
  return paging;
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
