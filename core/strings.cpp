/*
 * Edits and searches CP949 text, and builds the path, query and URL helpers on the same few
 * primitives. removeWhere does the deleting for removeChar, removeInvalidNameChars and compactKey,
 * while findFirstOf serves the character searches and the splitting of queries and addresses. The
 * backslash path functions rest on findLastChar, mostly through fileNameStart and extensionDot.
 * Nothing is kept between calls: results are views or pointers into the caller's text, new
 * strings, or edits in the caller's buffer. appendChar, insertText and replaceExtension measure
 * with strnlen and refuse before they write.
 */
#include "core/strings.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/format.h"

namespace sx {

namespace {

bool isAscii(char c) { return !isLeadByte(static_cast<unsigned char>(c)); }

// Deletes every one-byte character for which drop() holds; returns how many.
template <class Drop>
size_t removeWhere(char* text, Drop drop) {
  // The length is taken once, before any byte moves. write never passes i, so the characters still
  // to be read are intact when charLength looks at them.
  std::string_view view(text);
  size_t write = 0, removed = 0;
  for (size_t i = 0; i < view.size();) {
    size_t n = charLength(view, i);
    // A two-byte character is kept without asking drop(), so its trail byte cannot be mistaken for
    // a character to delete.
    if (n == 1 && drop(view[i])) {
      ++removed;
    } else {
      // Source and target overlap once something has been removed, hence memmove.
      std::memmove(text + write, text + i, n);
      write += n;
    }
    i += n;
  }
  text[write] = 0;
  return removed;
}

// First character at or after from that is one of the ASCII bytes of set; npos when none.
size_t findFirstOf(std::string_view text, std::string_view set, size_t from = 0) {
  // from must be the start of a character; starting on a trail byte would put the walk out of
  // step.
  for (size_t i = from; i < text.size(); i += charLength(text, i)) {
    if (isAscii(text[i]) && set.find(text[i]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

// Without a separator slash stays -1 and the result is 0, the whole path. "C:song.mp3" has no
// backslash, so the colon at 1 gives 2.
size_t fileNameStart(std::string_view path) {
  long slash = findLastChar(path, '\\');
  if (slash < 0) slash = findLastChar(path, ':');
  return static_cast<size_t>(slash + 1);
}

// Index of the "." that starts the extension of the file name part, or -1.
long extensionDot(std::string_view path) {
  // Searching only the name part keeps folder dots out: in "D:\a.b\song.mp3" the name starts at 7
  // and its dot is at 4, giving 11.
  size_t name = fileNameStart(path);
  long dot = findLastChar(path.substr(name), '.');
  return dot < 0 ? -1 : static_cast<long>(name) + dot;
}

// Without a dot this is path.size(), so extensionPart lands on the terminating NUL and isMp3Name
// sees an empty extension.
size_t extensionStart(std::string_view path) {
  long dot = extensionDot(path);
  return dot < 0 ? path.size() : static_cast<size_t>(dot) + 1;
}

bool endsWithBackslash(std::string_view path) {
  long last = findLastChar(path, '\\');
  return last >= 0 && static_cast<size_t>(last) + 1 == path.size();
}

// Finds the value of name in query; false when name is absent.
bool findQueryValue(std::string_view query, std::string_view name, std::string_view& value) {
  size_t pos = 0;
  // An end at query.size() makes the next pos one larger, which stops the loop. In "a=1&b=2" the
  // pairs are cut at 0 to 3 and 4 to 7.
  while (pos <= query.size()) {
    size_t end = findFirstOf(query, "&", pos);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(pos, end - pos);
    size_t equals = findFirstOf(pair, "=");
    std::string_view key = pair.substr(0, equals);
    // The first matching pair wins, and a pair with an empty key, such as "=x" or the gap in
    // "a&&b", is passed over. value points into query, so it is valid only as long as that text.
    if (!key.empty() && equalsNoCase(key, name)) {
      value = pair.substr(equals == std::string_view::npos ? pair.size() : equals + 1);
      return true;
    }
    pos = end + 1;
  }
  return false;
}

// Removes "." and ".." segments from a path that starts with "/"; ".." never climbs above "/".
std::string removeDotSegments(std::string_view path) {
  // The views in kept point into path, which must stay alive until out is built. "/a/b/../c" keeps
  // a and b, drops b at "..", adds c and gives "/a/c".
  std::vector<std::string_view> kept;
  // Skips the leading "/"; the path must therefore hold at least that one byte.
  size_t pos = 1;
  for (;;) {
    size_t slash = path.find('/', pos);
    bool last = slash == std::string_view::npos;
    std::string_view segment = path.substr(pos, last ? std::string_view::npos : slash - pos);
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      if (last) kept.push_back({});  // "a/.." names the folder: keep its "/"
    } else if (segment == ".") {
      if (last) kept.push_back({});
    } else {
      kept.push_back(segment);
    }
    if (last) break;
    pos = slash + 1;
  }
  std::string out;
  for (std::string_view segment : kept) {
    out += '/';
    out += segment;
  }
  return out.empty() ? "/" : out;
}

}  // namespace

bool appendChar(char* out, size_t size, char c) {
  size_t used = strnlen(out, size);
  // Also catches a buffer without a NUL, where strnlen returns size. One byte is for c and one for
  // the new NUL.
  if (used + 1 >= size) return false;
  out[used] = c;
  out[used + 1] = 0;
  return true;
}

bool insertText(char* text, size_t size, size_t pos, std::string_view insert) {
  size_t length = strnlen(text, size);
  // The sum must stay below size because the NUL needs a byte too: 5 bytes inserted into 4 need a
  // size of at least 10.
  if (length >= size || pos > length || length + insert.size() >= size) return false;
  if (boundaryLength(std::string_view(text, length), pos) != pos) return false;
  std::string copy(insert);  // insert may point into text
  // Opens the gap from pos on; the + 1 carries the NUL along.
  std::memmove(text + pos + copy.size(), text + pos, length - pos + 1);
  std::memcpy(text + pos, copy.data(), copy.size());
  return true;
}

size_t removeChar(char* text, char ch) {
  return removeWhere(text, [ch](char c) { return c == ch && isAscii(ch); });
}

int replaceChar(char* text, char from, char to) {
  // Both characters must be one byte wide: the loop calls charLength after the write, and a lead
  // byte put there would make it swallow the next character.
  if (!isAscii(from) || !isAscii(to)) return 0;
  std::string_view view(text);
  int count = 0;
  for (size_t i = 0; i < view.size(); i += charLength(view, i)) {
    if (text[i] == from) {
      text[i] = to;
      ++count;
    }
  }
  return count;
}

long findChar(std::string_view text, char ch) {
  if (!isAscii(ch)) return -1;
  size_t at = findFirstOf(text, std::string_view(&ch, 1));
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

// Walks from the front although the last match is wanted, because whether a byte is a lead or a
// trail byte is known only from the characters before it.
long findLastChar(std::string_view text, char ch) {
  long found = -1;
  if (!isAscii(ch)) return found;
  for (size_t i = 0; i < text.size(); i += charLength(text, i)) {
    if (text[i] == ch) found = static_cast<long>(i);
  }
  return found;
}

long findText(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  // Adding on the left avoids an unsigned wrap when needle is longer than text.
  for (size_t i = 0; i + needle.size() <= text.size(); i += charLength(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return static_cast<long>(i);
  }
  return -1;
}

// The returned pointer lies in the same buffer: "key=value" split at "=" leaves "key" and returns
// text + 4.
char* splitAt(char* text, char ch) {
  long at = findChar(text, ch);
  if (at < 0) return nullptr;
  text[at] = 0;
  return text + at + 1;
}

char* splitAtText(char* text, std::string_view separator) {
  // findText reports 0 for an empty needle, which would blank the whole text here.
  if (separator.empty()) return nullptr;
  long at = findText(text, separator);
  if (at < 0) return nullptr;
  text[at] = 0;
  return text + at + separator.size();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return line;
}

// kept is a view into text itself, so the move may overlap; a text of blanks only becomes empty.
char* trim(char* text) {
  const std::string_view kept = trimmed(text);
  std::memmove(text, kept.data(), kept.size());
  text[kept.size()] = 0;
  return text;
}

const char* skipSpaces(const char* text) {
  while (*text != 0 && static_cast<unsigned char>(*text) <= 32) ++text;
  return text;
}

bool containsAnyOf(std::string_view text, std::string_view set) {
  return findFirstOf(text, set) != std::string_view::npos;
}

bool hasControlByte(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) return true;
  return false;
}

const char* fileNamePart(const char* path) { return path + fileNameStart(path); }

const char* urlNamePart(const char* url) { return url + (findLastChar(url, '/') + 1); }

const char* extensionPart(const char* path) { return path + extensionStart(path); }

bool replaceExtension(char* path, size_t size, std::string_view ext) {
  size_t length = strnlen(path, size);
  if (length >= size) return false;
  long dot = extensionDot(std::string_view(path, length));
  size_t keep = dot < 0 ? length : static_cast<size_t>(dot) + 1;
  // Counts the "." only when it has to be added. "song" with "mp3" gives 4 + 1 + 3 = 8 and needs a
  // size of at least 9.
  if (keep + (dot < 0 ? 1 : 0) + ext.size() >= size) return false;
  if (dot < 0) path[keep++] = '.';
  std::memmove(path + keep, ext.data(), ext.size());
  path[keep + ext.size()] = 0;
  return true;
}

bool ensureBackslash(char* path, size_t size) {
  size_t length = strnlen(path, size);
  if (length >= size) return false;
  // An unterminated buffer was refused above, so the view covers just the text before the NUL.
  if (length == 0 || endsWithBackslash(std::string_view(path, length))) return true;
  return appendChar(path, size, '\\');
}

bool dropBackslash(char* path) {
  std::string_view view(path);
  if (!endsWithBackslash(view)) return false;
  path[view.size() - 1] = 0;
  return true;
}

size_t removeInvalidNameChars(char* name) {
  return removeWhere(name, [](char c) { return std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos; });
}

bool isMp3Name(std::string_view name) {
  size_t start = extensionStart(name);
  // start equals the size both for a name without a dot and for one that ends in a dot; neither
  // counts as MP3.
  return start < name.size() && equalsNoCase(name.substr(start), "mp3");
}

std::string shownText(std::string_view text, size_t limit) {
  const bool cut = text.size() > limit;
  // The cut is made before the control bytes are replaced, and the dots come on top of limit.
  std::string out(text.substr(0, cut ? boundaryLength(text, limit) : text.size()));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  if (cut) out += "...";
  return out;
}

void compactKey(char* text) {
  toUpperAscii(text);
  removeWhere(text, [](char c) { return c == ' ' || c == '!' || c == ','; });
}

bool queryValue(std::string_view query, std::string_view name, char* out, size_t size) {
  std::string_view value;
  if (!findQueryValue(query, name, value)) {
    copyText(out, size, "");
    return false;
  }
  copyText(out, size, value);
  return true;
}

int queryNumber(std::string_view query, std::string_view name, int fallback) {
  std::string_view value;
  if (!findQueryValue(query, name, value)) return fallback;
  // value ends at "&" or the end of the query, not at a NUL, so parseNumber gets a terminated
  // copy.
  std::string text(value);
  int consumed = 0;
  int number = parseNumber(text.c_str(), &consumed);
  // consumed tells a real 0 from text that is no number; only the latter yields fallback.
  return consumed > 0 ? number : fallback;
}

bool resolveUrl(std::string_view relative, std::string_view base, char* out, size_t size) {
  // Emptied first so that the early return leaves no old text behind. For the same reason relative
  // and base must not point into out.
  copyText(out, size, "");
  std::string result;
  if (findText(relative, "://") >= 0) {
    result = relative;
  } else {
    long scheme = findText(base, "://");
    if (scheme < 0) return false;
    size_t hostStart = static_cast<size_t>(scheme) + 3;
    // Cut before the path is looked for, so a "/" inside the query cannot be taken for the start
    // of the path.
    base = base.substr(0, findFirstOf(base, "?#", hostStart));
    size_t pathStart = findFirstOf(base, "/", hostStart);
    if (pathStart == std::string_view::npos) pathStart = base.size();
    std::string_view root = base.substr(0, pathStart);
    std::string_view basePath = pathStart < base.size() ? base.substr(pathStart) : "/";

    // The tail is set aside so that dots and slashes in a query or fragment are not treated as
    // path segments.
    size_t tailStart = findFirstOf(relative, "?#");
    std::string_view relPath = relative.substr(0, tailStart);
    std::string_view tail = relative.substr(tailStart == std::string_view::npos ? relative.size() : tailStart);

    if (relPath.substr(0, 2) == "//") {
      // scheme + 1 keeps the colon, so "http:" is joined to "//host/...".
      result = std::string(base.substr(0, static_cast<size_t>(scheme) + 1)) + std::string(relative);
    } else {
      std::string path;
      if (relPath.empty()) {
        path = basePath;
      } else if (relPath[0] == '/') {
        path = relPath;
      } else {
        path = basePath.substr(0, basePath.rfind('/') + 1);
        path += relPath;
      }
      result = std::string(root) + removeDotSegments(path) + std::string(tail);
    }
  }
  return copyText(out, size, result) == result.size();
}

}  // namespace sx
