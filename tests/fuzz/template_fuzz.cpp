// Operators' templates: every rendering stays inside its area, ends terminated and never hangs,
// whatever the tags, quotes and escapes; a page cut by its limit is the start of the whole
// page; the repetition cuts stay inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pages/repeat_blocks.h"
#include "pages/template_engine.h"
#include "tests/support/memory_page_sources.h"

namespace {

// Renders the input as a template through two entry points, then cuts it into repeat blocks. The
// first byte picks the area's capacity and a flag; the remaining text is the template and also
// supplies variable values, so a value can itself hold tags. checkArea examines each rendered
// buffer, and inside examines each cut piece.
void checkArea(const std::vector<char>& area, size_t capacity) {
  if (area[capacity] != '\x5a') std::abort();  // a write past the area
  if (std::memchr(area.data(), 0, capacity) == nullptr) std::abort();  // not terminated
}

bool inside(std::string_view part, std::string_view whole) {
  // An empty view passes wherever it points, even with a null pointer; other parts must be views
  // into whole, not copies.
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t capacity = 1 + data[0] % 200;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  sx::VariableList variables;
  variables.addBare("1");
  variables.add("Subj1", text.substr(0, text.size() / 3));
  variables.add("Subj2", text.substr(text.size() / 3, 8));
  variables.add("PageListForm", "%d%s%n");

  std::vector<char> area(capacity + 1, '\x5a');
  sx::fillRecordTemplate(sx::TemplateSource::ofText(text), variables, area.data(), capacity, data[0] & 1, "");
  checkArea(area, capacity);

  std::vector<char> page(capacity + 1, '\x5a');
  sx::renderPageTemplate(sx::TemplateSource::ofText(text), variables, page.data(), capacity, "");
  checkArea(page, capacity);

  // A piece rendered into a page of a small limit and into one of no practical limit.
  sx::testing::MemoryPageSources sources;
  sources.board("", {static_cast<int>(size), 3});
  std::string pages[2];
  for (int i = 0; i < 2; ++i) {
    sx::VariableList own;
    own.add("PageListForm", "%d%s%n");
    sx::PageBuffer out(i == 0 ? capacity - 1 : size_t{1} << 24);
    sx::PageRenderer(sources).renderPiece(text, own, out);
    if (out.text().size() > out.limit()) std::abort();
    pages[i] = out.text();
  }
  if (!pages[1].starts_with(pages[0])) std::abort();

  for (sx::RepeatKind kind : {sx::RepeatKind::Listing, sx::RepeatKind::SongTextList, sx::RepeatKind::BoardList}) {
    const sx::RepeatCut cut = sx::cutRepeatBlock(text, kind);
    if (!inside(cut.head, text) || !inside(cut.block, text) || !inside(cut.tail, text)) std::abort();
    const sx::BoardBlockPieces pieces = sx::cutBoardBlock(cut.block);
    for (std::string_view piece : {pieces.record, pieces.replyHead, pieces.replyItem, pieces.replyFoot, pieces.recordFoot})
      if (!inside(piece, cut.block)) std::abort();
  }
  return 0;
}
