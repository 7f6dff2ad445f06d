// Catalogue lines and number tuples come from files and peers: the scanner, parseNumber and
// skipFields must stay inside the input and inside every output buffer, whatever the line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/format.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// A text output is either untouched (still all fill bytes) or NUL-terminated inside its size.
template <size_t N>
void checkText(const char (&buffer)[N], size_t size) {
  bool untouched = true;
  for (size_t i = 0; i < N; ++i) untouched = untouched && buffer[i] == 'Z';
  if (untouched) return;
  require(size > 0 && std::memchr(buffer, 0, size) != nullptr);
  for (size_t i = size; i < N; ++i) require(buffer[i] == 'Z');
}

template <size_t N>
void fill(char (&buffer)[N]) {
  std::memset(buffer, 'Z', N);
}

void scanFixedFormats(const char* line) {
  char none[2], one[2], three[4], eight[9];
  fill(none), fill(one), fill(three), fill(eight);
  int a = 0, b = 0;
  char c = 0;
  sx::scanFields(line, "%s %s %d", sx::ScanArg(three, 3), sx::ScanArg(eight, 8), a);
  checkText(three, 3);
  checkText(eight, 8);

  fill(none), fill(one), fill(three);
  sx::scanFields(line, "%s%s%c%s", sx::ScanArg(none, 0), sx::ScanArg(one, 1), c, sx::ScanArg(three, 3));
  checkText(none, 0);
  checkText(one, 1);
  checkText(three, 3);

  fill(eight);
  sx::scanFields(line, "%d,%.1d %c '%s' %%", a, b, c, sx::ScanArg(eight, 8));
  checkText(eight, 8);

  // Whatever "%.2d" reads, the formatter writes back in a form that reads the same.
  a = 0;
  sx::scanFields(line, "%.2d", a);
  {
    for (const char* format : {"%.2d", "%.02d", "%.9d"}) {
      char text[40];
      sx::formatText(text, format, a);
      int back = 0;
      require(sx::scanFields(text, format, back) == 1 && back == a);
    }
  }
  sx::scanFields(line, "%.9999d %.0d %d", a, b, a);
}

void numberAndFields(const char* line, size_t length) {
  int consumed = -1;
  sx::parseNumber(line, &consumed);
  require(consumed >= 0 && static_cast<size_t>(consumed) <= length);
  const char* previous = line;
  for (int n = 0; n < 6; ++n) {
    const char* next = sx::skipFields(line, n);
    require(next >= previous && next <= line + length);
    previous = next;
  }
}

// The first line of the input serves as a format, the rest as the text it reads or fills in.
void inputAsFormat(const std::string& data) {
  size_t cut = data.find('\n');
  if (cut == std::string::npos) return;
  std::string format = data.substr(0, cut);
  std::string line = data.substr(cut + 1);
  char small[5], big[17];
  fill(small), fill(big);
  int a = 0;
  char c = 0;
  sx::scanFields(line.c_str(), format.c_str(), sx::ScanArg(small, 5), a, c, big, a);
  checkText(small, 5);
  checkText(big, 17);

  char out[24];
  fill(out);
  sx::formatText(out, 23, format.c_str(), -1234567, "가나", INT64_MIN, 'c', line, uint64_t{UINT64_MAX});
  require(std::memchr(out, 0, 23) != nullptr && out[23] == 'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string line = input.substr(0, std::strlen(input.c_str()));
  scanFixedFormats(line.c_str());
  numberAndFields(line.c_str(), line.size());
  inputAsFormat(line);
  return 0;
}
