#include "wingui/html_rtf.h"

#include <cstring>
#include <vector>

#include "core/cp949.h"
#include "core/html_text.h"
#include "core/memory.h"
#include "core/strings.h"

namespace sx {

namespace {

constexpr size_t kNameRoom = 32;    // tag names are compared on their first 31 bytes
constexpr size_t kFontRoom = 40;    // font names
constexpr size_t kValueRoom = 20;   // colours, sizes and style numbers
constexpr size_t kStyleRoom = 260;  // a whole style value
constexpr size_t kBodySlack = 10;   // the body stops this close to the end of the room
constexpr int kPoints[7] = {7, 10, 12, 14, 18, 24, 36};
constexpr int kNumberLimit = 100000;  // keeps twenty times a style number inside an int

constexpr std::string_view kHeader = "{\\rtf1\\ansi\\deff0\\deftab720\r\n{\\fonttbl\r\n";
constexpr std::string_view kEnd = "}\r\n";

bool isQuote(char c) { return c == '"' || c == '\''; }

// Bytes of the tag at the start of text through its ">" (a ">" inside a quoted value does not
// count); 0 when the text ends first.
size_t tagLength(std::string_view text) {
  size_t i = 1;
  while (i < text.size()) {
    size_t n = charLength(text, i);
    char c = text[i];
    if (n == 1 && c == '>') return i + 1;
    if (n == 1 && (isQuote(c) || (c == '\\' && i + 1 < text.size() && isQuote(text[i + 1])))) {
      i += readAttributeValue(text.substr(i), nullptr, 0);
      continue;
    }
    i += n;
  }
  return 0;
}

// "&#", decimal digits and ";" at the start of text: returns the bytes taken (0 when text is not
// of that form) and puts the character into out. Nothing comes of 0, of values above 0xFFFF, of a
// lone lead byte (128 to 255: it would take the next character as its trail) or of a NUL trail.
size_t numericEntity(std::string_view text, char out[2], size_t* written) {
  *written = 0;
  size_t i = 2;
  unsigned value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (value <= 0xFFFF) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    ++i;
  }
  if (i == 2 || i >= text.size() || text[i] != ';') return 0;
  if (value >= 256 && value <= 0xFFFF && (value & 0xFF) != 0) {
    out[0] = static_cast<char>(value >> 8);
    out[1] = static_cast<char>(value & 0xFF);
    *written = 2;
  } else if (value > 0 && value < 128) {
    out[0] = static_cast<char>(value);
    *written = 1;
  }
  return i + 1;
}

// Optional sign and decimal digits at the start of value; false without digits.
bool readNumber(std::string_view value, char* sign, int* number) {
  size_t i = 0;
  *sign = 0;
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) *sign = value[i++];
  size_t digits = i;
  int n = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    if (n < kNumberLimit) n = n * 10 + (value[i] - '0');
    ++i;
  }
  if (i == digits) return false;
  *number = n < kNumberLimit ? n : kNumberLimit;
  return true;
}

// Half-points of an HTML size: "+N" is 3 + N, "-N" is 3 - N, clamped to the sizes 1 to 7.
bool htmlSizeHalfPoints(std::string_view value, int* halfPoints) {
  char sign;
  int n;
  if (!readNumber(value, &sign, &n)) return false;
  int size = sign == '+' ? 3 + n : sign == '-' ? 3 - n : n;
  if (size < 1) size = 1;
  if (size > 7) size = 7;
  *halfPoints = 2 * kPoints[size - 1];
  return true;
}

bool styleNumber(std::string_view value, int* number) {
  char sign;
  if (!readNumber(value, &sign, number)) return false;
  if (sign == '-') *number = -*number;
  return true;
}

// Every byte of 0x80 or more, and the trail byte behind it, goes out as \'hh: RTF readers take
// raw high bytes by the ANSI code page, while the hex form reaches the rich-edit control as the
// bytes themselves, shown through the font's character set; a trail byte that looks like "\",
// "{" or "}" is then never mistaken for one. In font names ";" would end the name.
void appendEscaped(std::string& out, std::string_view bytes, bool fontName) {
  static const char kHex[] = "0123456789abcdef";
  bool trail = false;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (trail || c >= 0x80 || c < 0x20 || (fontName && c == ';')) {
      out += "\\'";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += ch;
    }
    trail = !trail && c >= 0x80;
  }
}

// After a control word, these would be read as part of it (or its delimiter would eat the blank).
bool needsDelimiter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ' ';
}

int indexOf(const std::vector<std::string>& list, std::string_view text) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<int>(i);
  }
  return -1;
}

void appendUnique(std::vector<std::string>& list, std::string_view text) {
  if (!text.empty() && indexOf(list, text) < 0) list.emplace_back(text);
}

// One thing the body reads: a tag, a run of blanks and control bytes, or a character of text
// (an entity already decoded, possibly to nothing).
struct Item {
  enum Kind { end, tag, space, text } kind = end;
  char name[kNameRoom] = "";
  bool closing = false;
  std::string_view attributes;  // the tag's text between its name and ">"
  char bytes[2] = {0, 0};
  size_t length = 0;

  bool is(std::string_view tagName, bool closingTag) const {
    return kind == tag && closing == closingTag && equalsNoCase(name, tagName);
  }
};

// Reads the HTML as conversion sees it; the pre-scans and the body use the same reader so that
// the tables hold exactly what the body refers to. It ends at "</html>", at a comment without
// "-->", at a tag without ">" and at the end of the text.
class HtmlReader {
 public:
  explicit HtmlReader(std::string_view html) : html_(html) {}

  Item next() {
    Item item;
    while (pos_ < html_.size()) {
      std::string_view rest = html_.substr(pos_);
      unsigned char c = static_cast<unsigned char>(rest[0]);
      if (c == '<') {
        if (rest.starts_with("<!--")) {
          long close = findText(rest.substr(4), "-->");
          if (close < 0) break;
          pos_ += 4 + static_cast<size_t>(close) + 3;
          continue;
        }
        size_t length = tagLength(rest);
        if (length == 0) break;
        pos_ += length;
        size_t i = 1;
        item.closing = rest[1] == '/';
        if (item.closing) ++i;
        std::string_view inner = rest.substr(i, length - 1 - i);
        size_t nameLength = readTagWord(inner, item.name);
        item.attributes = inner.substr(nameLength);
        item.kind = Item::tag;
        if (item.is("html", true)) break;
        return item;
      }
      if (c <= 32) {
        while (pos_ < html_.size() && static_cast<unsigned char>(html_[pos_]) <= 32) ++pos_;
        item.kind = Item::space;
        return item;
      }
      size_t taken = 0;
      if (c == '&' && rest.starts_with("&#")) {
        taken = numericEntity(rest, item.bytes, &item.length);
      } else if (c == '&') {
        item.length = decodeEntity(rest, item.bytes, &taken);
      }
      if (taken == 0) {
        taken = charLength(rest, 0);
        copyBytes(item.bytes, sizeof item.bytes, rest.data(), taken);
        item.length = taken;
      }
      pos_ += taken;
      if (item.length == 0) continue;  // an entity of nothing
      item.kind = Item::text;
      return item;
    }
    pos_ = html_.size();
    item.kind = Item::end;
    return item;
  }

 private:
  std::string_view html_;
  size_t pos_ = 0;
};

// A non-empty attribute of a tag, or with ':' a property of a style value.
template <size_t N> bool attribute(std::string_view text, std::string_view name, char (&value)[N], char separator = '=') {
  return findAttribute(text, name, value, separator) && value[0] != '\0';
}

// What an opening "font" or "p" tag asks for; empty texts are absent.
struct TagFormat {
  char face[kFontRoom] = "";
  char colour[kValueRoom] = "";
  char size[kValueRoom] = "";  // an HTML size for "font", points for "p"
  char twips[4][kValueRoom] = {};  // "p": line height, space after, left indent, first-line indent

  bool read(const Item& tag) {
    if (tag.is("font", false)) {
      attribute(tag.attributes, "face", face);
      attribute(tag.attributes, "color", colour);
      attribute(tag.attributes, "size", size);
      return true;
    }
    if (!tag.is("p", false)) return false;
    char style[kStyleRoom];
    if (!attribute(tag.attributes, "style", style)) return true;
    attribute(style, "font-family", face, ':');
    attribute(style, "color", colour, ':');
    attribute(style, "font-size", size, ':');
    attribute(style, "line-height", twips[0], ':');
    attribute(style, "margin-bottom", twips[1], ':');
    attribute(style, "margin-left", twips[2], ':');
    attribute(style, "text-indent", twips[3], ':');
    return true;
  }
};

constexpr std::string_view kTwipsControls[4] = {"\\sl", "\\sa", "\\li", "\\fi"};

class Converter {
 public:
  Converter(std::string_view html, size_t limit) : html_(html), limit_(limit) {}

  // The document, at most limit_ bytes; empty when the frame and tables alone do not fit.
  std::string run() {
    collectTables();
    writeTables();
    if (out_.size() + kEnd.size() > limit_) return {};
    writeBody();
    out_.append(static_cast<size_t>(depth_), '}');
    out_ += kEnd;
    return std::move(out_);
  }

 private:
  void collectTables() {
    HtmlReader reader(html_);
    for (Item item = reader.next(); item.kind != Item::end; item = reader.next()) {
      TagFormat format;
      if (!format.read(item)) continue;
      appendUnique(fonts_, format.face);
      appendUnique(colours_, colourName(format.colour));
    }
  }

  void writeTables() {
    out_ = kHeader;
    for (size_t i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + std::to_string(i);
      if (isLeadByte(static_cast<unsigned char>(fonts_[i][0]))) out_ += "\\fcharset129";
      out_ += ' ';
      appendEscaped(out_, fonts_[i], true);
      out_ += ";}\r\n";
    }
    out_ += "}\r\n{\\colortbl\r\n";
    for (const std::string& colour : colours_) {
      // At most six hex digits after "#"; fewer are the number they spell ("#FF" is blue).
      size_t i = colour[0] == '#' ? 1 : 0;
      unsigned rgb = 0;
      for (size_t end = i + 6; i < colour.size() && i < end; ++i) {
        char c = colour[i];
        unsigned digit = (c >= '0' && c <= '9')   ? static_cast<unsigned>(c - '0')
                         : (c >= 'a' && c <= 'f') ? static_cast<unsigned>(c - 'a' + 10)
                         : (c >= 'A' && c <= 'F') ? static_cast<unsigned>(c - 'A' + 10)
                                                  : 16;
        if (digit == 16) break;
        rgb = rgb * 16 + digit;
      }
      out_ += "\\red" + std::to_string(rgb >> 16) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
              std::to_string(rgb & 0xFF) + ";\r\n";
    }
    out_ += "}\r\n";
  }

  // Room for more body once the open groups and the document are closed.
  size_t roomLeft() const {
    size_t reserved = out_.size() + static_cast<size_t>(depth_) + kEnd.size();
    return reserved < limit_ ? limit_ - reserved : 0;
  }

  void writeBody() {
    HtmlReader reader(html_);
    for (Item item = reader.next(); item.kind != Item::end; item = reader.next()) {
      if (roomLeft() < kBodySlack) return;
      std::string piece;
      int depth = depth_;
      bool separator = separator_, control = control_;
      switch (item.kind) {
        case Item::tag:
          tagPiece(item, piece, depth, separator, control);
          break;
        case Item::space:
          if (separator) break;
          textPiece(" ", piece, control);
          separator = true;
          break;
        case Item::text:
          textPiece(std::string_view(item.bytes, item.length), piece, control);
          separator = false;
          break;
        case Item::end:
          break;
      }
      if (out_.size() + piece.size() + static_cast<size_t>(depth) + kEnd.size() > limit_) return;
      out_ += piece;
      depth_ = depth;
      separator_ = separator;
      control_ = control;
    }
  }

  static void textPiece(std::string_view bytes, std::string& piece, bool& control) {
    if (control && needsDelimiter(bytes[0])) piece += ' ';
    appendEscaped(piece, bytes, false);
    control = false;
  }

  void tagPiece(const Item& tag, std::string& piece, int& depth, bool& separator, bool& control) const {
    if (tag.closing) {
      bool paragraph = equalsNoCase(tag.name, "p");
      if (!paragraph && !tag.is("b", true) && !tag.is("i", true) && !tag.is("font", true)) return;
      if (paragraph) piece = "\\par";
      if (depth > 0) {  // a closing tag without its opening one must not close the document
        piece += '}';
        --depth;
        control = false;
      } else {
        control = paragraph;
      }
      if (paragraph) {
        piece += "\r\n";
        separator = true;
      }
      return;
    }
    if (tag.is("br", false)) {
      piece = "\\line\r\n";
      control = separator = true;
    } else if (tag.is("b", false) || tag.is("i", false)) {
      piece = equalsNoCase(tag.name, "b") ? "{\\b" : "{\\i";
      ++depth;
      control = true;
    } else if (TagFormat format; format.read(tag)) {
      piece = "{";
      if (format.face[0] != '\0') piece += "\\f" + std::to_string(indexOf(fonts_, format.face));
      if (format.colour[0] != '\0') piece += "\\cf" + std::to_string(indexOf(colours_, colourName(format.colour)));
      int number;
      if (tag.is("font", false)) {
        if (htmlSizeHalfPoints(format.size, &number)) piece += "\\fs" + std::to_string(number);
      } else {
        if (styleNumber(format.size, &number) && number > 0) piece += "\\fs" + std::to_string(2 * number);
        for (size_t i = 0; i < 4; ++i) {
          if (styleNumber(format.twips[i], &number)) {
            piece += kTwipsControls[i];
            piece += std::to_string(20 * number);
          }
        }
      }
      ++depth;
      control = piece.size() > 1;
    }
  }

  std::string_view html_;
  size_t limit_;
  std::string out_;
  std::vector<std::string> fonts_, colours_;
  int depth_ = 0;
  bool separator_ = true, control_ = false;
};

}  // namespace

size_t htmlToRtf(std::string_view html, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  std::string rtf = Converter(html, capacity - 1).run();
  copyBytes(out, capacity, rtf.data(), rtf.size());
  out[rtf.size()] = '\0';
  return rtf.size();
}

std::string htmlToRtf(std::string_view html) { return Converter(html, std::string::npos / 2).run(); }

}  // namespace sx
