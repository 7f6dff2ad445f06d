/*
 * Converts bytes and texts between the forms used in addresses, parameter blocks and names. The
 * URL and Base64 encoders are templates over a sink: TextSink fills a caller's buffer and can
 * refuse a piece, StringSink grows a string and accepts everything, so both public forms share one
 * algorithm. Base64 decoding works the same way through a put callback. The public functions
 * choose the sink and decide what a refusal means: a shortened text for URL escapes, -1 for
 * Base64.
 */
#include "core/codings.h"

#include <array>
#include <cstring>

#include "core/cp949.h"
#include "core/strings.h"

namespace sx {

namespace {

// Each entry is the register after eight single-bit steps on that byte value, so crc32 can take a
// whole byte with one lookup. The table is built at compile time.
constexpr std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t r = n;
    for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    table[n] = r;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Output into a caller's buffer: a piece is written whole or not at all, NUL kept behind it.
class TextSink {
 public:
  TextSink(char* out, size_t size) : out_(out), size_(size) {
    if (size_ > 0) out_[0] = 0;
  }
  bool put(const char* piece, size_t n) {
    // Size 0 is tested first because size_ - 1 would wrap. used_ stays at or below size_ - 1, so
    // the subtraction cannot: with size 4 and 2 used, one more character fits beside the NUL.
    if (size_ == 0 || n > size_ - 1 - used_) return false;
    std::memcpy(out_ + used_, piece, n);
    used_ += n;
    out_[used_] = 0;
    return true;
  }
  size_t used() const { return used_; }
  void reset() {
    used_ = 0;
    if (size_ > 0) out_[0] = 0;
  }

 private:
  char* out_;
  size_t size_;
  size_t used_ = 0;
};

class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  bool put(const char* piece, size_t n) {
    out_.append(piece, n);
    return true;
  }

 private:
  std::string& out_;
};

// Escapes every byte keep() refuses. A two-byte character is one unit, so a cut never splits it.
template <class Sink, class Keep>
void encodeUrl(Sink& sink, std::string_view text, Keep keep) {
  size_t i = 0;
  while (i < text.size() && text[i] != 0) {
    // A lead byte at the end of the text, or before a NUL, counts as a single byte, so the step
    // never passes the end.
    size_t step = (isLeadByte(text[i]) && i + 1 < text.size() && text[i + 1] != 0) ? 2 : 1;
    // Room for two bytes, each escaped to three characters.
    char unit[6];
    size_t n = 0;
    for (size_t k = 0; k < step; ++k) {
      unsigned char c = text[i + k];
      if (keep(c)) {
        unit[n++] = static_cast<char>(c);
      } else {
        unit[n++] = '%';
        unit[n++] = kHexDigits[c >> 4];
        unit[n++] = kHexDigits[c & 15];
      }
    }
    // The first unit refused ends the encoding. Trying later, shorter units would leave a hole in
    // the text.
    if (!sink.put(unit, n)) return;
    i += step;
  }
}

auto plainKeeper(bool encodeHigh) {
  return [encodeHigh](unsigned char c) {
    // This also keeps 0 away from strchr below, which would find it as the terminator of the set.
    if (c <= 32) return false;
    if (c >= 128) return !encodeHigh;
    // "#" too: the receiver would take the rest of the address for a fragment.
    return std::strchr("#%&+=?", c) == nullptr;
  };
}

// Bytes of 128 or more are outside these ranges, so both halves of a two-byte character are
// escaped.
bool strictKeep(unsigned char c) {
  return c == '.' || c == ';' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

template <class Sink>
bool encodeBase64(Sink& sink, const unsigned char* data, size_t length, int lineLength,
                  bool percentEscapes) {
  int column = 0;
  auto emit = [&](char c) {
    // The break is written before the character that needs a new line, so none follows the last
    // one: with lineLength 4, eight characters get one break, ahead of the fifth.
    if (lineLength > 0 && column == lineLength) {
      if (!sink.put("\r\n", 2)) return false;
      column = 0;
    }
    ++column;
    if (percentEscapes && c == '+') return sink.put("%2B", 3);
    if (percentEscapes && c == '=') return sink.put("%3D", 3);
    return sink.put(&c, 1);
  };
  for (size_t i = 0; i < length; i += 3) {
    size_t left = length - i;
    // Up to three bytes are lined up at the top of 24 bits and cut into four six-bit indices. The
    // single byte 0x4D gives 0x4D0000, indices 19 and 16, hence "TQ==".
    uint32_t group = uint32_t{data[i]} << 16;
    if (left > 1) group |= uint32_t{data[i + 1]} << 8;
    if (left > 2) group |= data[i + 2];
    char quad[4] = {kBase64Alphabet[(group >> 18) & 63], kBase64Alphabet[(group >> 12) & 63],
                    left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=',
                    left > 2 ? kBase64Alphabet[group & 63] : '='};
    for (char c : quad)
      if (!emit(c)) return false;
  }
  return true;
}

// Calls put(byte) for each decoded byte; false as soon as put refuses one.
template <class Put>
bool decodeBase64(std::string_view text, Put put) {
  // Only the lowest pending bits are still wanted; older ones drift upwards and fall out of the
  // register unnoticed.
  uint32_t bitsIn = 0;
  int pending = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = text[i];
    if (c == '%') {
      int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
      // A broken escape ends the text like any foreign byte, and the result is still true.
      if (hi < 0 || lo < 0) break;
      c = static_cast<unsigned char>(hi * 16 + lo);
      i += 3;
    } else {
      ++i;
    }
    // Tested after unescaping, so "%0D%0A" is skipped as well.
    if (c == '\r' || c == '\n') continue;
    int value = base64Value(c);
    if (value < 0) break;
    bitsIn = (bitsIn << 6) | static_cast<uint32_t>(value);
    pending += 6;
    // "TQ" brings 12 bits: the upper eight give 0x4D and four stay pending, to be dropped when the
    // text ends.
    if (pending >= 8) {
      pending -= 8;
      if (!put(static_cast<unsigned char>(bitsIn >> pending))) return false;
    }
  }
  return true;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// A long block can be taken in pieces by passing each result as the next initial value.
uint32_t crc32(const void* data, size_t length, uint32_t initial) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  uint32_t r = initial;
  for (size_t i = 0; i < length; ++i) r = kCrcTable[(r ^ p[i]) & 0xFF] ^ (r >> 8);
  return r;
}

size_t urlEncode(char* out, size_t size, std::string_view text, bool encodeHigh) {
  TextSink sink(out, size);
  encodeUrl(sink, text, plainKeeper(encodeHigh));
  return sink.used();
}

std::string urlEncode(std::string_view text, bool encodeHigh) {
  std::string out;
  StringSink sink(out);
  encodeUrl(sink, text, plainKeeper(encodeHigh));
  return out;
}

size_t urlEncodeStrict(char* out, size_t size, std::string_view text) {
  TextSink sink(out, size);
  encodeUrl(sink, text, strictKeep);
  return sink.used();
}

std::string urlEncodeStrict(std::string_view text) {
  std::string out;
  StringSink sink(out);
  encodeUrl(sink, text, strictKeep);
  return out;
}

// Decoding never lengthens the text, so the write position cannot overtake the read position.
size_t urlDecode(char* text) {
  char* out = text;
  const char* in = text;
  while (*in) {
    if (*in == '+') {
      *out++ = ' ';
      ++in;
    } else if (*in == '%') {
      int hi = hexValue(in[1]);
      // The first digit is checked before the second is read; with "%" as the last character,
      // in[1] is the NUL and nothing behind it is touched.
      if (hi < 0) break;
      int lo = hexValue(in[2]);
      if (lo < 0) break;
      char byte = static_cast<char>(hi * 16 + lo);
      if (byte == 0) break;
      *out++ = byte;
      in += 3;
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
  return static_cast<size_t>(out - text);
}

void urlDecode(std::string& text) { text.resize(urlDecode(text.data())); }

std::string decodedQueryValue(std::string_view query, std::string_view name, size_t limit) {
  // One byte more than the limit, for the NUL.
  std::string value(limit + 1, '\0');
  if (!queryValue(query, name, value.data(), value.size())) return {};
  urlDecode(value.data());
  value.resize(std::char_traits<char>::length(value.c_str()));  // a "%00" ends it, as a C text would
  return value;
}

long base64Encode(char* out, size_t size, const void* data, size_t length, int lineLength,
                  bool percentEscapes) {
  TextSink sink(out, size);
  if (!encodeBase64(sink, static_cast<const unsigned char*>(data), length, lineLength,
                    percentEscapes)) {
    // Part of the text may be in the buffer already; it is cleared because a cut Base64 text would
    // decode to shortened data.
    sink.reset();
    return -1;
  }
  return static_cast<long>(sink.used());
}

std::string base64Encode(std::string_view data, int lineLength, bool percentEscapes) {
  std::string out;
  StringSink sink(out);
  encodeBase64(sink, reinterpret_cast<const unsigned char*>(data.data()), data.size(), lineLength,
               percentEscapes);
  return out;
}

long base64Decode(void* out, size_t size, std::string_view text) {
  unsigned char* bytes = static_cast<unsigned char*>(out);
  size_t used = 0;
  bool fits = decodeBase64(text, [&](unsigned char b) {
    // An exact fit succeeds, since only a byte beyond size is refused. Bytes stored before a
    // refusal stay in out.
    if (used == size) return false;
    bytes[used++] = b;
    return true;
  });
  return fits ? static_cast<long>(used) : -1;
}

std::string base64Decode(std::string_view text) {
  std::string out;
  decodeBase64(text, [&](unsigned char b) {
    out.push_back(static_cast<char>(b));
    return true;
  });
  return out;
}

// The first high byte decides alone and later ones are not looked at; pure ASCII gives false.
bool looksUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = text[i];
    if (c < 0x80) continue;
    return c >= 0xE0 && c <= 0xEF && i + 2 < text.size() && isContinuation(text[i + 1]) &&
           isContinuation(text[i + 2]);
  }
  return false;
}

std::u16string utf8ToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = text[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t more = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 are left out, as they could only begin overlong forms. Leads not matched here
    // keep more at 0 and count as malformed.
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      code = c & 0x0F;
    }
    bool ok = more > 0 && i + more < text.size();
    for (size_t k = 1; ok && k <= more; ++k) {
      unsigned char t = text[i + k];
      ok = isContinuation(t);
      code = (code << 6) | (t & 0x3F);
    }
    // EA B0 80 gives 0xAC00 and passes; E0 80 80 gives 0, which is below 0x800 and so overlong.
    if (ok && more == 2) ok = code >= 0x800 && (code < 0xD800 || code > 0xDFFF);
    if (ok) {
      out.push_back(static_cast<char16_t>(code));
      i += more + 1;
    } else {
      // The bad lead and the continuation bytes behind it are passed together, so the four bytes
      // F0 9F 98 80 give one replacement, not four.
      out.push_back(char16_t{0xFFFD});
      ++i;
      while (i < text.size() && isContinuation(text[i])) ++i;
    }
  }
  return out;
}

std::string wideToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes are the longest form of a unit, so this is always enough.
  out.reserve(text.size() * 3);
  for (char16_t unit : text) {
    char32_t code = unit;
    // Units are taken one by one, so a surrogate pair gives two replacement characters.
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

}  // namespace sx
