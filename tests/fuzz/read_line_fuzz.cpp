// Lines must come out the same however the bytes arrive, contain no line ends, fit the buffer
// and never add up to more bytes than went in.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp949.h"
#include "core/line_reader.h"

namespace {

std::vector<std::string> readAll(const std::string& bytes, size_t piece, size_t size, size_t buffer) {
  auto reader = sx::LineReader::create(std::make_unique<sx::TextSource>(bytes, piece), buffer);
  if (!reader) std::abort();
  std::vector<std::string> lines;
  std::vector<char> out(size);
  while (sx::readLine(*reader, out.data(), out.size())) {
    if (size > 0) {
      size_t length = strnlen(out.data(), size);
      if (length >= size) std::abort();  // not terminated inside the buffer
      lines.emplace_back(out.data(), length);
    } else {
      lines.emplace_back();
    }
  }
  if (sx::readLine(*reader, out.data(), out.size())) std::abort();
  return lines;
}

// The line rule written the plain way: raw lines, NUL bytes included.
std::vector<std::string> reference(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (i + 1 < bytes.size() && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') && bytes[i + 1] != c) ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// What out shows of a text: up to its first NUL.
std::string shown(const std::string& text) { return std::string(text.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t length) {
  if (length < 3) return 0;
  size_t piece = data[0] % 8;  // 0: whole reads
  size_t size = data[1] % 16;
  size_t buffer = 2 + data[2] % 16;  // small, so that lines cross refills
  std::string bytes(reinterpret_cast<const char*>(data) + 3, length - 3);
  std::vector<std::string> expected = reference(bytes);

  std::vector<std::string> whole = readAll(bytes, 0, bytes.size() + 1, bytes.size() + 2);  // all in one read
  std::vector<std::string> pieces = readAll(bytes, piece, bytes.size() + 1, buffer);
  std::vector<std::string> cut = readAll(bytes, piece, size, buffer);
  if (whole.size() != expected.size() || pieces != whole || cut.size() != whole.size()) std::abort();

  size_t total = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] != shown(expected[i])) std::abort();
    if (whole[i].find_first_of("\r\n") != std::string::npos) std::abort();
    total += whole[i].size();
    // A small buffer keeps the longest prefix that ends on a character boundary.
    std::string prefix = size == 0 ? std::string() : expected[i].substr(0, sx::boundaryLength(expected[i], size - 1));
    if (cut[i] != shown(prefix)) std::abort();
  }
  if (total > bytes.size()) std::abort();
  return 0;
}
