#include "core/ini_document.h"

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

namespace {

// The blanks the profile functions trim: white space, and ^Z (a DOS end-of-file mark).
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1a; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The views point into the classified line and die with it, or as soon as that line is changed or
// erased.
struct LineView {
  enum class Kind { Blank, Section, Key, Other };  // Other: a line without "=" (comments, junk)
  Kind kind = Kind::Blank;
  std::string_view name;   // section name (as written between the brackets) or key name
  std::string_view value;  // trimmed text after "=", for keys
};

LineView classify(std::string_view line, bool first) {
  // Only the very first line of a file can carry the UTF-8 mark; left in place, it would hide a
  // section header there.
  if (first && line.substr(0, kUtf8Mark.size()) == kUtf8Mark) line.remove_prefix(kUtf8Mark.size());
  LineView v;
  line = trim(line);
  if (line.empty()) return v;
  if (line.front() == '[') {
    // The last "]" closes the header, so "[a]b]" names the section "a]b", and text behind it is
    // ignored. A "[" line without any "]" is treated as a key or other line.
    size_t close = line.rfind(']');
    if (close != std::string_view::npos) {
      v.kind = LineView::Kind::Section;
      v.name = line.substr(1, close - 1);
      return v;
    }
  }
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    v.kind = LineView::Kind::Other;
    v.name = line;
    return v;
  }
  v.kind = LineView::Kind::Key;
  v.name = trim(line.substr(0, eq));
  v.value = trim(line.substr(eq + 1));
  return v;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// The reader would trim outer blanks and strip one pair of matching quotes: such a value is
// written inside an extra pair of quotes so that it reads back unchanged.
std::string storedForm(std::string_view value) {
  bool changedByReader = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
  // For a value already in quotes, "a" is stored as ""a"" and the reader takes off just the outer
  // pair. A single quote character has nothing to pair with and is stored as it is.
  if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()) changedByReader = true;
  std::string out;
  if (changedByReader) out += '"';
  out += value;
  if (changedByReader) out += '"';
  return out;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  size_t start = 0;
  // Lines end with CR LF, LF or a lone CR (an old Mac editor's file).
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      doc.lines_.emplace_back(text.substr(start));
      break;
    }
    doc.lines_.emplace_back(text.substr(start, end - start));
    // CR LF counts as one line end, so the step is 2; otherwise it would produce an extra empty
    // line. A final line end adds no empty line: "a\r\n" gives one line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return doc;
}

// Each line gets CR LF, whatever ended it in the source, and so does a last line that had no
// ending.
std::string IniDocument::serialise() const {
  size_t total = 0;
  for (const auto& line : lines_) total += line.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

namespace {

// Line range [begin, end) of a section's body, or begin == npos when absent.
struct SectionRange {
  // npos means the section was not found; otherwise the body runs from header + 1 up to, but not
  // including, end.
  size_t header = std::string::npos;
  size_t end = 0;
};

SectionRange findSection(const std::vector<std::string>& lines, std::string_view name, size_t from = 0) {
  SectionRange r;
  for (size_t i = from; i < lines.size(); ++i) {
    LineView v = classify(lines[i], i == 0);
    if (v.kind != LineView::Kind::Section) continue;
    // The first header after the match ends the body, even one that repeats the same name.
    if (r.header != std::string::npos) {
      r.end = i;
      return r;
    }
    if (equalsNoCase(v.name, name)) r.header = i;
  }
  // Without a later header, the body runs to the end of the file.
  r.end = lines.size();
  return r;
}

}  // namespace

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty()) return std::nullopt;
  SectionRange r = findSection(lines_, section);
  if (r.header == std::string::npos) return std::nullopt;
  for (size_t i = r.header + 1; i < r.end; ++i) {
    LineView v = classify(lines_[i], false);
    // The first line with this name decides, even if it lacks "=": a later duplicate that has a
    // value is not looked at.
    if ((v.kind == LineView::Kind::Key || v.kind == LineView::Kind::Other) && equalsNoCase(v.name, key)) {
      if (v.kind == LineView::Kind::Other) return std::nullopt;  // a key without "=" has no value
      std::string_view value = v.value;
      if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
  }
  return std::nullopt;
}

// Control bytes are refused because a CR or LF would split the line when the file is parsed again.
bool IniDocument::isStorableSection(std::string_view section) {
  return !hasControlByte(section) && !trim(section).empty();
}

// A leading "[" could make the line read back as a header, and a "=" would cut the name short.
// Outer blanks are allowed, since set trims them.
bool IniDocument::isStorableKey(std::string_view key) {
  std::string_view t = trim(key);
  return !hasControlByte(key) && !t.empty() && t.front() != '[' && t.find('=') == std::string_view::npos;
}

bool IniDocument::isStorableValue(std::string_view value) { return !hasControlByte(value); }

// All three parts are checked before anything is touched, so a false return leaves the document
// unchanged.
bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  if (!isStorableSection(section) || !isStorableKey(key) || !isStorableValue(value)) return false;
  section = trim(section);
  key = trim(key);
  std::string stored = storedForm(value);

  SectionRange r = findSection(lines_, section);
  if (r.header == std::string::npos) {
    // A new section is set off by one empty line, unless the last line is blank already. With a
    // single line, the last is also the first and may carry the mark.
    if (!lines_.empty() && classify(lines_.back(), lines_.size() == 1).kind != LineView::Kind::Blank)
      lines_.emplace_back();
    std::string header = "[";
    header.append(section).append("]");
    lines_.push_back(std::move(header));
    lines_.push_back(std::string(key).append("=").append(stored));
    return true;
  }
  // insertAt ends up behind the last line of the body that is not blank. For "[a]", "x=1", "",
  // "[b]" it is 2, so the new key joins x and the empty line still separates the sections.
  size_t insertAt = r.header + 1;
  for (size_t i = r.header + 1; i < r.end; ++i) {
    LineView v = classify(lines_[i], false);
    if (v.kind == LineView::Kind::Blank) continue;
    if ((v.kind == LineView::Kind::Key || v.kind == LineView::Kind::Other) && equalsNoCase(v.name, key)) {
      lines_[i] = std::string(v.name) + "=" + stored;  // the file's spelling of the name stays
      return true;
    }
    insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<long>(insertAt), std::string(key) + "=" + stored);
  return true;
}

// Removes every duplicate, in repeated sections as well; if only the first went, get could find
// the next one and the key would seem to come back.
bool IniDocument::eraseKey(std::string_view section, std::string_view key) {
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty()) return false;
  bool erased = false;
  for (SectionRange r = findSection(lines_, section); r.header != std::string::npos;
       r = findSection(lines_, section, r.end)) {
    for (size_t i = r.header + 1; i < r.end;) {
      LineView v = classify(lines_[i], false);
      if ((v.kind == LineView::Kind::Key || v.kind == LineView::Kind::Other) && equalsNoCase(v.name, key)) {
        lines_.erase(lines_.begin() + static_cast<long>(i));
        // The body has shrunk by one line and the next line has moved to i, so i stays. The
        // corrected end is also where the search for the next section resumes.
        --r.end;
        erased = true;
      } else {
        ++i;
      }
    }
  }
  return erased;
}

bool IniDocument::eraseSection(std::string_view section) {
  section = trim(section);
  if (section.empty()) return false;
  bool erased = false;
  // The search resumes at r.header, since after the erase the following section's header has moved
  // there.
  for (SectionRange r = findSection(lines_, section); r.header != std::string::npos;
       r = findSection(lines_, section, r.header)) {
    // Takes the header and everything up to the next header, including comments and blank lines in
    // between.
    lines_.erase(lines_.begin() + static_cast<long>(r.header), lines_.begin() + static_cast<long>(r.end));
    erased = true;
  }
  return erased;
}

}  // namespace sx
