// The term matcher: special terms, "|" and "&" parts, "!" negation, substring search.
#include <string>

#include "catalog/search.h"
#include "catalog/search_internal.h"
#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

void appendPrepared(std::string& out, std::string_view text, int method) {
  size_t start = out.size();
  if (method & kIgnoreBlanks) {
    // The runs between blanks, appended whole.
    for (size_t from = 0; from < text.size();) {
      size_t blank = text.find(kBlank, from);
      if (blank == std::string_view::npos) blank = text.size();
      out.append(text.data() + from, blank - from);
      from = blank + 1;
    }
  } else {
    out.append(text);
  }
  if (method & kIgnoreCase) toUpperAscii(out.data() + start, out.size() - start);
}

bool containsAligned(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  size_t boundary = 0;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(needle, from);
    if (at == std::string_view::npos) return false;
    while (boundary < at) boundary += charLength(text, boundary);
    if (boundary == at) return true;
    from = at + 1;
  }
}

namespace {

bool partMatches(std::string_view part, std::string_view value) {
  if (!part.empty() && part[0] == '!') return !containsAligned(value, part.substr(1));
  return containsAligned(value, part);
}

// Calls each(part) for the parts of term between separators (whole characters stepped over);
// stops and returns false when each does.
template <class F>
bool forEachPart(std::string_view term, char separator, F each) {
  size_t begin = 0;
  for (size_t i = 0; i < term.size(); i += charLength(term, i)) {
    if (term[i] != separator) continue;
    if (!each(term.substr(begin, i - begin))) return false;
    begin = i + 1;
  }
  return each(term.substr(begin));
}

bool holdsChar(std::string_view term, char c) {
  for (size_t i = 0; i < term.size(); i += charLength(term, i))
    if (term[i] == c) return true;
  return false;
}

}  // namespace

bool matchPreparedValue(std::string_view term, std::string_view prepared) {
  if (holdsChar(term, '|')) {
    // Any part will do; in such a term "&" is an ordinary character.
    bool any = false;
    forEachPart(term, '|', [&](std::string_view part) {
      any = partMatches(part, prepared);
      return !any;
    });
    return any;
  }
  return forEachPart(term, '&', [&](std::string_view part) { return partMatches(part, prepared); });
}

bool matchTerm(std::string_view term, std::string_view value, int method) {
  int special = specialTermResult(term, value);
  if (special >= 0) return special == 1;
  std::string prepared;
  appendPrepared(prepared, value, method);
  return matchPreparedValue(term, prepared);
}

}  // namespace sx
