/*
 * Matches a file name against a pattern in one forward pass per part, with no backtracking. Both
 * texts are cut into base and extension, and the two pairs go through the same matcher, which
 * steps through name and pattern a whole character at a time.
 */
#include "core/wildcard.h"

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

namespace {

bool matchPart(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0;
  while (p < pattern.size()) {
    size_t patternLength = charLength(pattern, p);
    // Tested before the end of the name is, so "*" also matches an empty rest: "a*" accepts "a".
    if (patternLength == 1 && pattern[p] == '*') return true;
    if (n >= name.size()) return false;
    size_t nameLength = charLength(name, n);
    if (!(patternLength == 1 && pattern[p] == '?')) {
      // compareNoCase folds only one-byte characters; a pair must equal a pair.
      if (nameLength != patternLength || compareNoCase(name.substr(n, nameLength), pattern.substr(p, patternLength)) != 0)
        return false;
    }
    n += nameLength;
    p += patternLength;
  }
  // The pattern is used up here, so leftover name text means no match: pattern "a" refuses "ab".
  return n == name.size();
}

// Base and extension of text, split at its last ".".
void splitExtension(std::string_view text, std::string_view& base, std::string_view& extension) {
  long dot = findLastChar(text, '.');
  if (dot < 0) {
    base = text;
    extension = text.substr(text.size());
  } else {
    // "a.tar.gz" gives base "a.tar" and extension "gz".
    base = text.substr(0, static_cast<size_t>(dot));
    extension = text.substr(static_cast<size_t>(dot) + 1);
  }
}

}  // namespace

bool matchWildcard(std::string_view name, std::string_view pattern) {
  std::string_view nameBase, nameExtension, patternBase, patternExtension;
  splitExtension(name, nameBase, nameExtension);
  splitExtension(pattern, patternBase, patternExtension);
  return matchPart(nameBase, patternBase) && matchPart(nameExtension, patternExtension);
}

}  // namespace sx
