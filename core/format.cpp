// The program's formatter and field scanner: thousands separators, fixed-point decimals and
// quoted fields over CP949 text.
#include "core/format.h"

#include <algorithm>
#include <cstring>

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipBlanks(const char* p) {
  while (isBlankOrTab(*p)) ++p;
  return p;
}

// Widths and precisions saturate here: no buffer is that large, so a bigger number means the same.
constexpr size_t kCountLimit = 1000000000;

size_t readCount(const char*& p) {
  size_t n = 0;
  for (; isDigit(*p); ++p) {
    if (n < kCountLimit) n = n * 10 + static_cast<size_t>(*p - '0');
  }
  return std::min(n, kCountLimit);
}

// A quoted field runs to the matching quote (a missing one means the rest of the line), any other
// to the next blank. Returns the field's text and moves p past it.
std::string_view takeField(const char*& p) {
  const char* begin = p;
  if (*p == '"' || *p == '\'') {
    ++begin;
    const char* close = std::strchr(begin, *p);
    const char* end = close ? close : begin + std::strlen(begin);
    p = close ? close + 1 : end;
    return {begin, static_cast<size_t>(end - begin)};
  }
  while (*p && !isBlankOrTab(*p)) ++p;
  return {begin, static_cast<size_t>(p - begin)};
}

// ---- formatting ----

// Bounded output. It holds one byte more than the text may keep, so that the final cut can see
// whether the last kept byte starts a pair whose second half did not fit.
class Output {
 public:
  Output(char* out, size_t size) : out_(out), size_(size) {}
  bool full() const { return used_ == size_; }
  void put(char c) {
    if (used_ < size_) out_[used_++] = c;
  }
  void put(std::string_view text) {
    size_t n = std::min(text.size(), size_ - used_);
    if (n == 0) return;  // an empty view may have no data pointer at all
    std::memmove(out_ + used_, text.data(), n);
    used_ += n;
  }
  void repeat(char c, size_t count) {
    count = std::min(count, size_ - used_);
    std::memset(out_ + used_, c, count);
    used_ += count;
  }
  void finish() {
    if (used_ < size_) {
      out_[used_] = 0;
    } else {
      out_[boundaryLength({out_, used_}, size_ - 1)] = 0;
    }
  }

 private:
  char* out_;
  size_t size_;
  size_t used_ = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  bool group = false;
  bool prefix = false;
  bool keepFraction = false;  // "%.01d": the precision's digits begin with 0
  size_t width = 0;
  size_t precision = 0;
  char letter = 0;
};

// Reads what follows a "%"; false when it does not end in one of our letters.
bool readConversion(const char*& p, Conversion& c) {
  const char* q = p;
  for (;; ++q) {
    if (*q == '-') c.left = true;
    else if (*q == '0') c.zero = true;
    else if (*q == ',') c.group = true;
    else if (*q == '#') c.prefix = true;
    else break;
  }
  c.width = readCount(q);  // a "0" was taken as a flag, so a width starts with 1 to 9
  if (*q == '.') {
    ++q;
    c.keepFraction = *q == '0';
    c.precision = readCount(q);
  }
  switch (*q) {
    case 'd': case 'u': case 'x': case 'X': case 'c': case 's':
      c.letter = *q;
      p = q + 1;
      return true;
    default:
      return false;
  }
}

// The argument in its caller's width: %u of an int is the int's 32-bit pattern.
int widthOf(const FormatArg& a) { return a.bits > 0 && a.bits < 64 ? a.bits : 64; }

uint64_t unsignedValue(const FormatArg& a) {
  uint64_t v = static_cast<uint64_t>(a.value);
  int w = widthOf(a);
  return w < 64 ? v & ((uint64_t{1} << w) - 1) : v;
}

int64_t signedValue(const FormatArg& a) {
  uint64_t v = unsignedValue(a);
  int w = widthOf(a);
  if (w < 64 && ((v >> (w - 1)) & 1)) v |= ~((uint64_t{1} << w) - 1);
  return static_cast<int64_t>(v);
}

// Digits of v, most significant first, into buf (at least 24 bytes); returns their count.
size_t toDigits(uint64_t v, unsigned base, bool upper, char* buf) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[24];
  size_t n = 0;
  do {
    reversed[n++] = set[v % base];
    v /= base;
  } while (v);
  for (size_t i = 0; i < n; ++i) buf[i] = reversed[n - 1 - i];
  return n;
}

// A number in pieces, so that a precision of any size costs no buffer.
struct Number {
  std::string_view sign;  // "-", "0x", "0X" or empty
  std::string_view whole;
  size_t groupEvery = 0;
  bool point = false;
  size_t fractionZeros = 0;  // zeros between the point and the fraction digits
  std::string_view fraction;

  size_t wholeLength() const {
    return whole.size() + (groupEvery ? (whole.size() - 1) / groupEvery : 0);
  }
  size_t length() const {
    return sign.size() + wholeLength() + (point ? 1 + fractionZeros + fraction.size() : 0);
  }
};

void writeNumber(Output& out, const Number& n, const Conversion& c) {
  size_t length = n.length();
  size_t pad = c.width > length ? c.width - length : 0;
  if (!c.left && !c.zero) out.repeat(' ', pad);
  out.put(n.sign);
  if (!c.left && c.zero) out.repeat('0', pad);
  for (size_t i = 0; i < n.whole.size(); ++i) {
    if (n.groupEvery && i > 0 && (n.whole.size() - i) % n.groupEvery == 0) out.put(',');
    out.put(n.whole[i]);
  }
  if (n.point) {
    out.put('.');
    out.repeat('0', n.fractionZeros);
    out.put(n.fraction);
  }
  if (c.left) out.repeat(' ', pad);
}

// Decimal with the fixed-point rule: the value is scaled by 10 to the precision.
void writeDecimal(Output& out, const Conversion& c, bool negative, uint64_t magnitude) {
  char digits[24];
  std::string_view all(digits, toDigits(magnitude, 10, false, digits));
  Number n;
  n.sign = negative ? "-" : "";
  n.groupEvery = c.group ? 3 : 0;
  if (c.precision == 0) {
    n.whole = all;
  } else {
    std::string_view fraction;
    if (all.size() > c.precision) {
      n.whole = all.substr(0, all.size() - c.precision);
      fraction = all.substr(all.size() - c.precision);
    } else {
      n.whole = "0";
      n.fractionZeros = c.precision - all.size();
      fraction = all;
    }
    if (!c.keepFraction) {
      while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
      if (fraction.empty()) n.fractionZeros = 0;  // those zeros were trailing too
    }
    n.fraction = fraction;
    n.point = n.fractionZeros + fraction.size() > 0;
  }
  writeNumber(out, n, c);
}

// Hexadecimal ignores the precision: fixed point is a decimal notion.
void writeHex(Output& out, const Conversion& c, uint64_t value) {
  char digits[24];
  bool upper = c.letter == 'X';
  Number n;
  n.whole = std::string_view(digits, toDigits(value, 16, upper, digits));
  n.sign = c.prefix ? (upper ? "0X" : "0x") : "";
  n.groupEvery = c.group ? 4 : 0;
  writeNumber(out, n, c);
}

// Texts pad with blanks only; a zero-padded name has no use.
void writeText(Output& out, const Conversion& c, std::string_view text) {
  size_t pad = c.width > text.size() ? c.width - text.size() : 0;
  if (!c.left) out.repeat(' ', pad);
  out.put(text);
  if (c.left) out.repeat(' ', pad);
}

// ---- scanning ----

// One past the int range: kept while reading, so that clamping afterwards saturates.
constexpr uint64_t kMagnitudeCap = uint64_t{1} << 32;

uint64_t pushDigit(uint64_t m, unsigned digit) {
  return m > (kMagnitudeCap - digit) / 10 ? kMagnitudeCap : m * 10 + digit;
}

// Sign, digits, optionally "." and digits (the point only when a digit follows it). With scaled,
// the value is multiplied by 10 to the precision, rounding on the first dropped digit; without,
// the fraction is read and dropped. Out-of-range values saturate at the int limits.
bool readNumber(const char*& s, bool scaled, size_t precision, int& value) {
  const char* p = s;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint64_t m = 0;
  bool anyDigit = false;
  for (; isDigit(*p); ++p, anyDigit = true) m = pushDigit(m, static_cast<unsigned>(*p - '0'));
  size_t kept = 0;
  bool roundUp = false;
  if (*p == '.' && isDigit(p[1])) {
    ++p;
    for (; isDigit(*p); ++p, anyDigit = true) {
      unsigned digit = static_cast<unsigned>(*p - '0');
      if (!scaled) continue;
      if (kept < precision) {
        m = pushDigit(m, digit);
        ++kept;
      } else if (kept == precision) {
        roundUp = digit >= 5;
        ++kept;  // later digits are dropped without a look
      }
    }
  }
  if (!anyDigit) return false;
  if (scaled) {
    // Missing decimals are zeros; 0 and the cap stay what they are, so a huge precision is cheap.
    for (; kept < precision && m != 0 && m != kMagnitudeCap; ++kept) m = pushDigit(m, 0);
    if (roundUp) m = std::min(m + 1, kMagnitudeCap);
  }
  int64_t v = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
  value = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  s = p;
  return true;
}

struct Field {
  char letter = 0;
  bool scaled = false;
  size_t precision = 0;
};

// Reads what follows a "%": an optional precision and d, c or s.
bool readField(const char*& f, Field& field) {
  const char* q = f;
  if (*q == '.') {
    ++q;
    field.scaled = true;
    field.precision = readCount(q);
  }
  if (*q != 'd' && *q != 'c' && *q != 's') return false;
  field.letter = *q;
  f = q + 1;
  return true;
}

// Reads one field at s and stores it when the output is of the right kind (a missing or
// mismatched output only consumes the field). False when the input does not hold the field.
bool scanField(const char*& s, const Field& field, const ScanArg* out) {
  switch (field.letter) {
    case 'd': {
      int value = 0;
      if (!readNumber(s, field.scaled, field.precision, value)) return false;
      if (out && out->kind == ScanArg::Kind::Int && out->number) *out->number = value;
      return true;
    }
    case 'c':
      if (*s == 0) return false;
      if (out && out->kind == ScanArg::Kind::Char && out->text) *out->text = *s;
      ++s;
      return true;
    default: {
      if (*s == 0) return false;
      std::string_view text = takeField(s);
      if (out && out->kind == ScanArg::Kind::Text && out->text) copyText(out->text, out->size, text);
      return true;
    }
  }
}

}  // namespace

// The output must not overlap an argument: the text is written as it is made.
char* formatTextList(char* out, size_t size, const char* format, std::span<const FormatArg> args) {
  if (!out || size == 0) return out;
  Output o(out, size);
  size_t next = 0;
  for (const char* p = format ? format : ""; *p && !o.full();) {
    if (*p != '%') {
      o.put(*p++);
      continue;
    }
    if (p[1] == '%') {
      o.put('%');
      p += 2;
      continue;
    }
    Conversion c;
    const char* after = p + 1;
    if (!readConversion(after, c)) {
      o.put('%');  // the rest of the conversion follows as plain text
      ++p;
      continue;
    }
    p = after;
    // A missing argument, or one of the other kind, counts as 0 or an empty text.
    const FormatArg* a = next < args.size() ? &args[next++] : nullptr;
    const FormatArg* number = a && a->kind != FormatArg::Kind::Text ? a : nullptr;
    switch (c.letter) {
      case 'd': {
        int64_t v = number ? signedValue(*number) : 0;
        uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        writeDecimal(o, c, v < 0, magnitude);
        break;
      }
      case 'u':
        writeDecimal(o, c, false, number ? unsignedValue(*number) : 0);
        break;
      case 'x':
      case 'X':
        writeHex(o, c, number ? unsignedValue(*number) : 0);
        break;
      case 'c': {
        char ch = number ? static_cast<char>(unsignedValue(*number) & 0xFF) : 0;
        writeText(o, c, ch ? std::string_view(&ch, 1) : std::string_view());
        break;
      }
      default: {
        const char* text = a && a->kind == FormatArg::Kind::Text && a->text ? a->text : "";
        writeText(o, c, text);
        break;
      }
    }
  }
  o.finish();
  return out;
}

int scanFieldsList(const char* input, const char* format, std::span<const ScanArg> outputs) {
  if (!input || !format) return 0;
  const char* s = input;
  const char* f = format;
  size_t next = 0;
  for (;;) {
    f = skipBlanks(f);
    s = skipBlanks(s);
    if (*f == 0) return *s == 0 ? 1 : 0;
    if (*f == '%' && f[1] != '%') {
      Field field;
      const char* after = f + 1;
      if (readField(after, field)) {
        const ScanArg* out = next < outputs.size() ? &outputs[next++] : nullptr;
        if (!scanField(s, field, out)) return 0;
        f = after;
        continue;
      }
      // not one of ours: the "%" is compared as a plain character
    } else if (*f == '%') {
      ++f;  // "%%" stands for one "%"
    }
    if (*f != *s) return 0;
    ++f;
    ++s;
  }
}

// Decimal and hexadecimal digits accumulate modulo 2 to the 32nd, so "0xFFFFFFFF" is -1.
int parseNumber(const char* text, int* consumed) {
  if (consumed) *consumed = 0;
  if (!text) return 0;
  const char* p = skipBlanks(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  auto hexDigit = [](char c) -> int {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigit(p[2]) >= 0;
  if (hex) p += 2;  // "0x" without a digit after it is the number 0 and an "x"
  const char* digits = p;
  uint32_t value = 0;
  for (;; ++p) {
    int d = hex ? hexDigit(*p) : (isDigit(*p) ? *p - '0' : -1);
    if (d < 0) break;
    value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
  }
  if (p == digits) return 0;
  if (consumed) *consumed = static_cast<int>(p - text);
  return static_cast<int>(negative ? 0u - value : value);
}

const char* skipFields(const char* text, int n) {
  if (!text) return text;
  const char* p = skipBlanks(text);
  for (int i = 0; i < n && *p; ++i) {
    takeField(p);
    p = skipBlanks(p);
  }
  return p;
}

}  // namespace sx
