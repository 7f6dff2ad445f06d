// The page templates the server operator edits: the record form (substitutions only) and the
// page form (definitions, substitutions, page navigation and the time stamp). The engine is a
// renderer only: templates, board counters and the clock come from its PageSources, and it
// writes into a PageBuffer, where the page is cut once its limit is reached.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pages/hosted_page_sources.h"
#include "pages/page_buffer.h"
#include "pages/page_sources.h"
#include "pages/request_view.h"
#include "pages/variable_list.h"

namespace sx {

constexpr const char* kSyntaxErrorText = "...Syntex Error";
constexpr const char* kTemplateTooLongText = "...버퍼 크기 부족";

// A template given as text, or as the name of a template to ask the sources for (song-text
// templates for the record form, board templates for the page form: the board is the
// variable "Dir").
struct TemplateSource {
  std::string_view text;
  std::string_view fileName;
  static TemplateSource ofText(std::string_view text) { return {text, {}}; }
  static TemplateSource ofFile(std::string_view name) { return {{}, name}; }
};

// A board's page counters and the page shown.
struct BoardPaging {
  std::string boardId;
  int lastRecord = 0;     // LastWrtRcdNo
  int itemsPerPage = 20;  // PageItemQty
  int pageNo = 0;         // the variable "PageNo", zero-based
};

// Renders the templates of one page answering request. Make one per page: the board's counters
// are asked for once, at the first navigation tag, and serve every piece of the page.
class PageRenderer {
 public:
  explicit PageRenderer(PageSources& sources, const RequestView& request = {}) : sources_(sources), request_(request) {}

  // Substitutes "<?=$name?>" tags, with the specials "Title", "No", "Writer" and "WriterInfo"
  // (the last two only outside edit mode). False when the template could not be had; its
  // message is then the page.
  bool fillRecord(const TemplateSource& source, const VariableList& variables, bool editMode, PageBuffer& out);

  // The page form over the whole source. Definitions "<?$name=value?>" are appended to
  // variables. False when the template could not be had or is longer than the room of out.
  bool renderPage(const TemplateSource& source, VariableList& variables, PageBuffer& out);

  // The page form over one piece of a page, written behind what out holds (the board list
  // renders its pieces one after another).
  void renderPiece(std::string_view piece, VariableList& variables, PageBuffer& out);

  // The board named by the variable "Dir", its counters and the variable "PageNo".
  BoardPaging boardPaging(const VariableList& variables);

  const RequestView& request() const { return request_; }

 private:
  struct BoardRead {
    std::string boardId;
    BoardCounters counters;
  };
  std::string substitution(std::string_view name, VariableList& variables);
  bool renderText(std::string_view text, VariableList& variables, PageBuffer& out);

  PageSources& sources_;
  RequestView request_;
  std::optional<BoardRead> board_;  // the counters read for this page
};

// The navigation values "PageList", "PrevPage" and "NextPage" (forms from the variables
// "PageListForm", "PrevPageForm" and "NextPageForm"). The board id goes into the links
// escaped as an address part.
std::string pageList(const BoardPaging& paging, const VariableList& variables);
std::string previousPage(const BoardPaging& paging, const VariableList& variables);
std::string nextPage(const BoardPaging& paging, const VariableList& variables);

// The same forms over the hosting folder's templates and the computer's clock, written into a
// caller's area of a fixed capacity: always terminated, the page cut where the room ends.
bool fillRecordTemplate(const TemplateSource& source, const VariableList& variables, char* out, size_t capacity,
                        bool editMode, std::string_view webHostingFolder);
bool renderPageTemplate(const TemplateSource& source, VariableList& variables, char* out, size_t capacity,
                        std::string_view webHostingFolder);
// Writes at out, then advances out past what was written and lowers capacity by as much.
bool renderPagePiece(std::string_view piece, VariableList& variables, char*& out, size_t& capacity,
                     std::string_view webHostingFolder);

}  // namespace sx
