// The refresh copies old lists through BlockLines, every other reader goes through LineReader:
// for any bytes, buffer size and read size both must hand out the same lines.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalog/list_lines.h"
#include "core/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t limit = 1 + data[0] % 40;
  const size_t bufferSize = limit + 2 + data[1] % 50;
  const size_t piece = data[2] % 8;
  const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  std::vector<std::string> expected;
  auto reader = sx::LineReader::create(std::make_unique<sx::TextSource>(bytes));
  std::vector<char> line(limit + 1);
  while (reader->next(line.data(), line.size())) expected.emplace_back(line.data());

  auto lines = sx::BlockLines::create(std::make_unique<sx::TextSource>(bytes, piece), limit, bufferSize);
  if (!lines) std::abort();
  std::string_view got;
  size_t i = 0;
  while (lines->next(got)) {
    if (i >= expected.size() || got != expected[i]) std::abort();
    ++i;
  }
  if (i != expected.size()) std::abort();
  return 0;
}
