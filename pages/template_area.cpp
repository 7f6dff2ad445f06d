// The area forms of the template engine: a renderer over the hosting folder, its page copied
// into the caller's area (one byte of it kept for the terminator).
#include "core/cp949.h"
#include "pages/template_engine.h"

namespace sx {

namespace {

size_t textRoom(size_t capacity) { return capacity > 0 ? capacity - 1 : 0; }

void copyOut(const PageBuffer& page, char* out, size_t capacity) { copyText(out, capacity, page.text()); }

}  // namespace

bool fillRecordTemplate(const TemplateSource& source, const VariableList& variables, char* out, size_t capacity,
                        bool editMode, std::string_view webHostingFolder) {
  HostedPageSources sources(webHostingFolder);
  PageBuffer page(textRoom(capacity));
  const bool filled = PageRenderer(sources).fillRecord(source, variables, editMode, page);
  copyOut(page, out, capacity);
  return filled;
}

bool renderPageTemplate(const TemplateSource& source, VariableList& variables, char* out, size_t capacity,
                        std::string_view webHostingFolder) {
  HostedPageSources sources(webHostingFolder);
  PageBuffer page(textRoom(capacity));
  const bool rendered = PageRenderer(sources).renderPage(source, variables, page);
  copyOut(page, out, capacity);
  return rendered && capacity > 0;
}

bool renderPagePiece(std::string_view piece, VariableList& variables, char*& out, size_t& capacity,
                     std::string_view webHostingFolder) {
  HostedPageSources sources(webHostingFolder);
  PageBuffer page(textRoom(capacity));
  PageRenderer(sources).renderPiece(piece, variables, page);
  copyOut(page, out, capacity);
  out += page.text().size();
  capacity -= page.text().size();
  return true;
}

}  // namespace sx
