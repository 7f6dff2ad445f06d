/*
 * Scans notice markup in one forward pass over views, without building a tree. The scanners step
 * by charLength and test for delimiters on single-byte characters, because the second byte of a
 * two-byte character can look like ASCII. readAttributeValue is the shared core: skipTag and
 * findAttribute call it with no output buffer to step over quoted text, and findAttribute calls it
 * once more to deliver the value it was asked for.
 */
#include "core/html_text.h"

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

namespace {

bool isWordChar(char c, bool withDash) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (withDash && c == '-');
}

size_t wordLength(std::string_view text, bool withDash) {
  size_t n = 0;
  while (n < text.size() && isWordChar(text[n], withDash)) ++n;
  return n;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// A quoted value starts here: a quote, or a backslash and a quote.
bool startsQuoted(std::string_view text, size_t i) {
  // The caller guarantees i < text.size(); only the byte after a backslash is checked here.
  return isQuote(text[i]) || (text[i] == '\\' && i + 1 < text.size() && isQuote(text[i + 1]));
}

// Control bytes count as blanks as well. The unsigned cast keeps bytes from 128 up from turning
// negative and being skipped.
size_t skipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  return i;
}

struct Entity {
  std::string_view name;
  char value;
};
constexpr Entity kEntities[] = {{"nbsp", ' '}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"amp", '&'}};

struct Colour {
  std::string_view name, value;
};
// These values are the table's own and can differ from the CSS colours of the same name: "green"
// is #00FF00 here, not #008000.
constexpr Colour kColours[] = {
    {"blue", "#0000FF"},   {"green", "#00FF00"},     {"red", "#FF0000"},    {"white", "#FFFFFF"},
    {"turquoise", "#00FFFF"}, {"orange", "#FF8040"}, {"black", "#000000"},  {"brown", "#804000"},
    {"yellow", "#FFFF00"}, {"burgundy", "#800000"},  {"pink", "#FF00FF"},
};

// "&#" and at most this many digits: enough for 65535 with a few leading zeros.
constexpr size_t kMaxEntity = 12;

}  // namespace

size_t decodeEntity(std::string_view text, char out[2], size_t* consumed) {
  size_t ignored = 0;
  if (consumed == nullptr) consumed = &ignored;
  *consumed = 0;
  if (text.empty() || text[0] != '&') return 0;
  // Searching only the first kMaxEntity bytes keeps a stray "&" from pairing with a distant ";".
  // For "&lt;" the semicolon is at 3, the name is "lt" and 4 bytes are consumed.
  size_t semicolon = text.substr(0, kMaxEntity).find(';');
  // A semicolon at 1 is "&;"; refusing it also guarantees that name[0] exists below.
  if (semicolon == std::string_view::npos || semicolon < 2) return 0;
  std::string_view name = text.substr(1, semicolon - 1);

  if (name[0] != '#') {
    for (const Entity& entity : kEntities) {
      if (equalsNoCase(name, entity.name)) {
        out[0] = entity.value;
        *consumed = semicolon + 1;
        return 1;
      }
    }
    return 0;
  }

  std::string_view digits = name.substr(1);
  if (digits.empty()) return 0;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Testing after each digit keeps value from overflowing: it is at most 65535 before the next
    // multiplication.
    if (value > 0xFFFF) return 0;
  }
  *consumed = semicolon + 1;
  // consumed is already set, so a code refused from here on vanishes from the text: "&#0;" writes
  // nothing but takes 4 bytes. By contrast, 45217 is 0xB0A1 and gives the bytes B0 and A1.
  if (value >= 256) {
    if ((value & 0xFF) == 0) return 0;  // a NUL trail byte would end the text
    out[0] = static_cast<char>(value >> 8);
    out[1] = static_cast<char>(value & 0xFF);
    return 2;
  }
  if (value == 0 || value >= 128) return 0;  // 128 to 255 would pair with the next character
  out[0] = static_cast<char>(value);
  return 1;
}

// The result points either into the static table or at the caller's own text, so it must not
// outlive name.
std::string_view colourName(std::string_view name) {
  for (const Colour& colour : kColours) {
    if (equalsNoCase(name, colour.name)) return colour.value;
  }
  return name;
}

size_t skipTag(std::string_view text) {
  size_t i = text.empty() ? 0 : 1;  // past "<"
  while (i < text.size()) {
    size_t n = charLength(text, i);
    if (n == 1 && text[i] == '>') return i + 1;
    if (n == 1 && startsQuoted(text, i)) {
      // A quoted value takes at least its opening quote, so the loop always advances. If the quote
      // is never closed, the rest of the text belongs to the tag.
      i += readAttributeValue(text.substr(i), nullptr, 0);
      continue;
    }
    i += n;
  }
  return text.size();
}

size_t readTagWord(std::string_view text, char* out, size_t size, bool withDash) {
  size_t n = wordLength(text, withDash);
  copyText(out, size, text.substr(0, n));
  return n;
}

size_t readAttributeValue(std::string_view text, char* out, size_t size) {
  copyText(out, size, "");
  if (text.empty()) return 0;
  // The value is [begin, end) and after is the return value. The defaults describe an unclosed
  // value, so the branches only change them on finding a delimiter: for "ab" in double quotes they
  // become 1, 3 and 4.
  size_t begin = 0, end = text.size(), after = text.size();
  char first = text[0];

  if (first == '(') {
    begin = 1;
    long close = findChar(text, ')');
    if (close >= 0) {
      end = static_cast<size_t>(close);
      after = end + 1;
    }
  } else if (isQuote(first)) {
    begin = 1;
    for (size_t i = 1; i < text.size();) {
      size_t n = charLength(text, i);
      if (n == 1 && text[i] == first) {
        end = i;
        after = i + 1;
        break;
      }
      // The character behind a backslash is stepped over with it, so an escaped quote does not end
      // the value; both stay in the output.
      if (n == 1 && text[i] == '\\' && i + 1 < text.size()) n += charLength(text, i + 1);
      i += n;
    }
  } else if (startsQuoted(text, 0)) {
    char quote = text[1];
    begin = 2;
    for (size_t i = 2; i < text.size(); i += charLength(text, i)) {
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == quote) {
        end = i;
        after = i + 2;
        break;
      }
    }
  } else {
    size_t i = 0;
    while (i < text.size()) {
      size_t n = charLength(text, i);
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (n == 1 && (c <= 32 || c == '/' || c == '>' || c == ';')) break;
      i += n;
    }
    // This may be 0, when the text starts with a stop byte such as ">"; callers that loop must
    // advance by other means.
    end = after = i;
  }
  copyText(out, size, text.substr(begin, end - begin));
  return after;
}

bool findAttribute(std::string_view attributes, std::string_view name, char* out, size_t size, char separator) {
  copyText(out, size, "");
  size_t i = 0;
  while (i < attributes.size()) {
    size_t n = charLength(attributes, i);
    char c = attributes[i];
    if (n == 1 && c == '>') break;
    // Without n == 1, the second byte of a two-byte character could be taken for the first letter
    // of a name.
    if (n == 1 && isWordChar(c, true)) {
      size_t length = wordLength(attributes.substr(i), true);
      std::string_view key = attributes.substr(i, length);
      size_t j = skipBlanks(attributes, i + length);
      if (j < attributes.size() && attributes[j] == separator) {
        j = skipBlanks(attributes, j + 1);
        if (equalsNoCase(key, name)) {
          readAttributeValue(attributes.substr(j), out, size);
          return true;
        }
        // Values of other names are skipped whole, so that in alt="color=red" color=blue a search
        // for color finds blue.
        j += readAttributeValue(attributes.substr(j), nullptr, 0);
      }
      // A word without a separator, such as nowrap, is passed over; i has moved by at least the
      // length of the word.
      i = j;
      continue;
    }
    if (n == 1 && startsQuoted(attributes, i)) {
      i += readAttributeValue(attributes.substr(i), nullptr, 0);
      continue;
    }
    i += n;
  }
  return false;
}

}  // namespace sx
