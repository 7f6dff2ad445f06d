// The page templates the server operator edits: reading them, the record form (substitutions
// only) and the page form (definitions, substitutions, page navigation and the time stamp).
// Every rendering writes into a caller's area of a fixed capacity, always terminated, and stops
// where the room ends: the page is then simply cut.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pages/variable_list.h"

namespace sx {

enum class TemplateKind { SongText, Board, Listing };

constexpr const char* kSyntaxErrorText = "...Syntex Error";
constexpr const char* kTemplateTooLongText = "...버퍼 크기 부족";
constexpr const char* kNoWorkingMemoryText = "내부 메모리 할당오류";

// The folder the templates of a kind lie in, ending with "\": under the data folder of
// webHostingFolder, "SONGTEXT\", "BOARD\<place>\" or place itself (the listing passes "HTTPFS\").
// Nothing when place cannot name a folder there (a board id from a request must be one name).
std::optional<std::string> templateFolder(TemplateKind kind, std::string_view place, std::string_view webHostingFolder);

// The whole file, or nothing with the reason in error ("'%s'을 열 수 없습니다." and the others,
// with the full path).
std::optional<std::string> readTemplate(std::string_view fileName, TemplateKind kind, std::string_view place,
                                        std::string_view webHostingFolder, std::string& error);

// A template given as text, or as the name of a file to read (song-text templates for the
// record form, board templates for the page form: the board is the variable "Dir").
struct TemplateSource {
  std::string_view text;
  std::string_view fileName;
  static TemplateSource ofText(std::string_view text) { return {text, {}}; }
  static TemplateSource ofFile(std::string_view name) { return {{}, name}; }
};

// Substitutes "<?=$name?>" tags, with the specials "Title", "No", "Writer" and "WriterInfo"
// (the last two only outside edit mode). False when the template file could not be read.
bool fillRecordTemplate(const TemplateSource& source, const VariableList& variables, char* out, size_t capacity,
                        bool editMode, std::string_view webHostingFolder);

// The page form over the whole source. Definitions "<?$name=value?>" are appended to variables.
// False when the file could not be read or the source does not fit the area.
bool renderPageTemplate(const TemplateSource& source, VariableList& variables, char* out, size_t capacity,
                        std::string_view webHostingFolder);

// The page form over one piece of a page: writes at out, then advances out past what was
// written and lowers capacity by as much (the board list renders its pieces one after another).
bool renderPagePiece(std::string_view piece, VariableList& variables, char*& out, size_t& capacity,
                     std::string_view webHostingFolder);

// A board's page counters ("CONFIG.INI" of the board) and the page shown.
struct BoardPaging {
  std::string boardId;
  int lastRecord = 0;     // LastWrtRcdNo
  int itemsPerPage = 20;  // PageItemQty
  int pageNo = 0;         // the variable "PageNo", zero-based
};
BoardPaging readBoardPaging(const VariableList& variables, std::string_view webHostingFolder);

// The navigation values "PageList", "PrevPage" and "NextPage" (forms from the variables
// "PageListForm", "PrevPageForm" and "NextPageForm").
std::string pageList(const BoardPaging& paging, const VariableList& variables);
std::string previousPage(const BoardPaging& paging, const VariableList& variables);
std::string nextPage(const BoardPaging& paging, const VariableList& variables);

}  // namespace sx
