// Catalogue lists come from other computers (share lists) and older versions: the reader must
// take any bytes. Lines the writer makes from any texts must stay within the reader's limits,
// hold no control byte or stray quote, and read back with every field in its place.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/list_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

size_t quotes(std::string_view line) {
  size_t n = 0;
  for (char c : line) n += c == '"';
  return n;
}

void plainLine(std::string_view line) {
  check(line.size() >= 2 && line.substr(line.size() - 2) == "\r\n");
  for (size_t i = 0; i + 2 < line.size(); ++i) check(static_cast<unsigned char>(line[i]) >= 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  auto reader = sx::CatalogueReader::create(std::make_unique<sx::TextSource>(bytes, 1 + size % 97), 64);
  check(reader != nullptr);
  while (reader->next()) {
    check(!reader->mainLine().empty() && reader->mainLine()[0] != '\\');
    const sx::CatalogueEntry& e = reader->entry();
    check(std::strlen(e.path) < sizeof e.path && std::strlen(e.frame(sx::kCommentFrame)) < sizeof e.commentFrame);
    check(e.hasFrames == !reader->continuationLine().empty());
  }

  // The input cut into texts at NUL bytes.
  std::string_view texts[sx::kFrameCount];
  std::string_view rest(bytes);
  for (auto& t : texts) {
    size_t cut = rest.find('\0');
    t = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  static char line[sx::kLineBufferSize];
  sx::MainLine m;
  m.path = "C:\\music\\a.mp3";
  m.pathOnly = false;
  m.title = texts[0];
  m.artist = texts[1];
  m.album = texts[2];
  m.year = texts[3];
  m.comment = texts[4];
  m.track = static_cast<int>(size) - 1000;
  m.genre = texts[5];
  m.summary = texts[6];
  m.hasPlayTime = size % 2 == 0;
  m.playTime = texts[7];
  size_t n = sx::formatMainLine(m, line, sizeof line);
  check(n > 0 && n <= sx::kLongestMainLine + 2 && n == std::strlen(line));
  plainLine(std::string_view(line, n));
  check(quotes(std::string_view(line, n)) == (m.hasPlayTime ? 18u : 16u));
  static sx::CatalogueEntry e;
  line[n - 2] = 0;
  sx::parseMainLine(line, e);
  check(std::string_view(e.path) == m.path && e.track == m.track && e.genreIndex == -1 && e.hasPlayTime == m.hasPlayTime);
  check(std::strlen(e.title) <= sx::kMainTextCap && std::strlen(e.summary) <= sx::kMainTextCap);

  n = sx::formatContinuationLine(texts, line, sizeof line);
  check(n > 0 && n <= sx::kLongestContinuationLine + 2 && line[0] == '\\');
  plainLine(std::string_view(line, n));
  check(quotes(std::string_view(line, n)) == 2u * sx::kFrameCount);
  line[n - 2] = 0;
  sx::parseContinuationLine(line, e);
  for (int i = 0; i < sx::kFrameCount; ++i) {
    // A text with nothing to escape or cut comes back as it went in.
    std::string_view t = texts[i];
    bool plain = t.size() <= sx::kFrameTextCap && (i != sx::kGenreFrame || t.empty() || t[0] != '(');
    for (char c : t) plain = plain && c >= 32 && c < 127 && c != '"';
    if (plain) check(std::string_view(e.frame(i)) == t);
  }
  return 0;
}
