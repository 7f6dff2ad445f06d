#include "wingui/rtf_filter.h"

#include <algorithm>
#include <cstdlib>

namespace sx {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One token at pos, which must hold '\\'. Returns its end; word receives the control word (empty
// for a control symbol); the bytes of \binN are counted into the token.
size_t controlEnd(std::string_view text, size_t pos, std::string_view* word) {
  size_t i = pos + 1;
  *word = {};
  if (i >= text.size()) return i;
  if (!isLetter(text[i])) {
    if (text[i] == '\'') return std::min(text.size(), i + 3);  // \'xx
    return i + 1;
  }
  const size_t start = i;
  while (i < text.size() && isLetter(text[i])) ++i;
  *word = text.substr(start, i - start);
  const size_t numberStart = i;
  if (i < text.size() && text[i] == '-') ++i;
  while (i < text.size() && isDigit(text[i]) && i - numberStart < 10) ++i;
  long number = 0;
  if (i > numberStart) number = std::strtol(std::string(text.substr(numberStart, i - numberStart)).c_str(), nullptr, 10);
  if (i < text.size() && text[i] == ' ') ++i;  // the delimiter belongs to the word
  if (*word == "bin" && number > 0) i += std::min(static_cast<size_t>(number), text.size() - i);
  return i;
}

bool isRemovedWord(std::string_view word) { return word == "object" || word == "objdata" || word == "pict"; }

// Position of the brace that closes the group holding pos (the text's end when there is none).
size_t closingBrace(std::string_view text, size_t pos) {
  int depth = 0;
  size_t i = pos;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      std::string_view word;
      i = controlEnd(text, i, &word);
      continue;
    }
    if (c == '}' && depth-- == 0) return i;
    if (c == '{') ++depth;
    ++i;
  }
  return i;
}

}  // namespace

std::string withoutEmbeddedObjects(std::string_view rtf) {
  std::string out;
  out.reserve(rtf.size());
  size_t i = 0;
  while (i < rtf.size()) {
    if (rtf[i] != '\\') {
      out += rtf[i++];
      continue;
    }
    std::string_view word;
    const size_t end = controlEnd(rtf, i, &word);
    // A reader takes these words wherever they stand in a group, so the rest of the group goes.
    if (isRemovedWord(word)) {
      i = closingBrace(rtf, end);
    } else {
      out.append(rtf.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

namespace {

// Inserts \fcharset129 behind each \fN of the font table group [start, end) whose entry names no
// character set. Entries are "{\fN ...;}" groups or bare "\fN ...;" runs.
std::string hangulFonts(std::string_view rtf, size_t start, size_t end) {
  std::string out;
  size_t copied = start, i = start;
  while (i < end) {
    if (rtf[i] != '\\') {
      ++i;
      continue;
    }
    std::string_view word;
    const size_t next = controlEnd(rtf, i, &word);
    if (word == "f") {
      size_t digits = i + 2;
      while (digits < next && isDigit(rtf[digits])) ++digits;
      const size_t entryEnd = std::min(end, rtf.find_first_of(";}", next));
      if (digits > i + 2 && rtf.substr(next, entryEnd - next).find("\\fcharset") == std::string_view::npos) {
        out.append(rtf.substr(copied, digits - copied));
        out += "\\fcharset129";
        copied = digits;
      }
    }
    i = next;
  }
  out.append(rtf.substr(copied, end - copied));
  return out;
}

}  // namespace

std::string markedAsCp949(std::string_view rtf) {
  constexpr std::string_view kStart = "{\\rtf1";
  if (!rtf.starts_with(kStart) || (rtf.size() > kStart.size() && isDigit(rtf[kStart.size()])))
    return std::string(rtf);
  std::string out;
  // The header: what comes before the first group inside the document (the font table).
  const size_t firstGroup = std::min(rtf.size(), rtf.find('{', 1));
  const std::string_view header = rtf.substr(0, firstGroup);
  size_t at = kStart.size();
  if (header.find("\\ansicpg") == std::string_view::npos) {
    std::string_view word;
    if (at < rtf.size() && rtf[at] == '\\' && controlEnd(rtf, at, &word) > at && word == "ansi")
      at += 5;  // after "\ansi", before its delimiter
    out.append(rtf.substr(0, at));
    out += "\\ansicpg949";
  } else {
    out.append(rtf.substr(0, at));
  }
  const size_t table = rtf.find("{\\fonttbl");
  if (table == std::string_view::npos || table < at) {
    out.append(rtf.substr(at));
    return out;
  }
  const size_t tableEnd = std::min(rtf.size(), closingBrace(rtf, table + 1));
  out.append(rtf.substr(at, table - at));
  out += hangulFonts(rtf, table, tableEnd);
  out.append(rtf.substr(tableEnd));
  return out;
}

}  // namespace sx
