// The program's own formatter and field scanner (thousands separators, fixed point, quoted fields).
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace sx {

// One argument of formatText: an integer (with its signedness and width) or a text.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Text };
  Kind kind = Kind::Signed;
  int64_t value = 0;  // Unsigned values are stored as their bit pattern
  int bits = 32;      // width of the caller's integer type, for %u of a negative int
  const char* text = nullptr;

  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  FormatArg(T v)  // NOLINT: implicit by design
      : kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned),
        value(static_cast<int64_t>(v)),
        bits(static_cast<int>(sizeof(T) * 8)) {}
  FormatArg(const char* s) : kind(Kind::Text), text(s) {}  // NOLINT
  FormatArg(char* s) : kind(Kind::Text), text(s) {}        // NOLINT
  FormatArg(const std::string& s) : kind(Kind::Text), text(s.c_str()) {}  // NOLINT
};

// Writes the formatted text into out (size bytes, always NUL-terminated when size > 0; a longer
// result is cut at a character boundary) and returns out.
char* formatTextList(char* out, size_t size, const char* format, std::span<const FormatArg> args);

template <class... A>
char* formatText(char* out, size_t size, const char* format, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  return formatTextList(out, size, format, std::span<const FormatArg>(list, sizeof...(A)));
}
template <size_t N, class... A>
char* formatText(char (&out)[N], const char* format, const A&... args) {
  return formatText(out, N, format, args...);
}
// Convenience for callers that want a std::string (up to limit bytes).
template <class... A>
std::string formatString(size_t limit, const char* format, const A&... args) {
  std::string out(limit + 1, '\0');
  formatText(out.data(), out.size(), format, args...);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

// One output of scanFields: an int for %d, a char for %c, a sized text for %s.
struct ScanArg {
  enum class Kind { Int, Char, Text };
  Kind kind;
  int* number = nullptr;
  char* text = nullptr;
  size_t size = 0;

  ScanArg(int& n) : kind(Kind::Int), number(&n) {}              // NOLINT
  ScanArg(char& c) : kind(Kind::Char), text(&c), size(1) {}     // NOLINT
  ScanArg(char* buffer, size_t bytes) : kind(Kind::Text), text(buffer), size(bytes) {}
  template <size_t N>
  ScanArg(char (&buffer)[N]) : kind(Kind::Text), text(buffer), size(N) {}  // NOLINT
};

// Returns 1 when the format and the input ended together, 0 otherwise.
int scanFieldsList(const char* input, const char* format, std::span<const ScanArg> outputs);

template <class... A>
int scanFields(const char* input, const char* format, A&&... outputs) {
  const ScanArg list[] = {ScanArg(outputs)..., ScanArg(nullptr, 0)};
  return scanFieldsList(input, format, std::span<const ScanArg>(list, sizeof...(A)));
}

// Skips blanks and tabs, an optional sign, "0x" for hexadecimal, then digits.
// consumed (optional) receives the characters used, or 0 when no digit was found.
int parseNumber(const char* text, int* consumed = nullptr);

// Skips n fields (quoted strings or runs of non-blanks) and the blanks after each.
const char* skipFields(const char* text, int n);

// A 64-bit byte count as "999,999", "1.23 MB", "12 GB" ...
char* formatSize(char* out, size_t size, uint64_t bytes);

}  // namespace sx
