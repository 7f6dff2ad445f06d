// Backup-CD catalogues: a disc read into "<title>.cdl" beside the program, and CD catalogues
// merged into "<name>.cds", where each disc is a section "[title]" followed by its lines.
// Portable: the dialogs of ui/cd_dialogs_win.cpp ask the questions, this file does the files.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

constexpr std::string_view kCdCatalogueExtension = ".cdl";
constexpr std::string_view kMergedCatalogueExtension = ".cds";
constexpr std::string_view kMergeTemporaryExtension = ".bak";
constexpr const char* kDefaultMergedName = "내CD목록";  // Config/DefCDListFile
constexpr size_t kCdTitleSize = 130;                   // the title input takes 129 bytes at most
constexpr size_t kCatalogueMaxPath = 259;              // the longest path a catalogue may have

// ---- texts ----
constexpr const char* kMsgEnterTitle = "문자열을 입력하세요";
constexpr const char* kMsgTitleChars = "파일명에는 다음 문자를 사용할 수 없습니다: \\ / : * ? \" < > |";
constexpr const char* kMsgTitleDevice = "CON, NUL, AUX, PRN, COM1, LPT1 같은 장치 이름은 파일명으로 사용할 수 없습니다";
constexpr const char* kMsgTitleTooLong = "이름이 너무 길어서 파일명으로 사용할 수 없습니다";
constexpr const char* kMsgMergeReplace = "%s는 %s에 들어 있는데 덮어 쓸까요?";  // disc, merged name

// ---- names ----

// folder (ending with "\") + name + extension.
std::string cataloguePath(std::string_view folder, std::string_view name, std::string_view extension);
// The names of the folder's files with the extension (ASCII case ignored), without it, in the
// order the file system lists them.
std::vector<std::string> catalogueNames(std::string_view folder, std::string_view extension);

// ---- the title check (a disc title, a merged catalogue's name) ----

enum class TitleProblem { None, Empty, Characters, DeviceName, TooLong };
// Trims blanks and tabs from title, then refuses an empty text, the characters \ / : * ? " < > |
// and control bytes, the names of devices (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with
// or without an extension) and a title whose catalogue path (folder + title + extension) would
// be longer than kCatalogueMaxPath.
TitleProblem checkCatalogueTitle(std::string& title, std::string_view folder);
// The message for a problem ("" for None); emptyMessage replaces the text for Empty when given.
const char* titleProblemText(TitleProblem problem, const char* emptyMessage = nullptr);

// ---- merging ----

enum class MergeResult {
  Created,        // the merged catalogue was new
  Appended,       // the disc went to the end
  Replaced,       // the disc's old section was replaced in place
  Declined,       // the disc was in it and the answer was No: nothing changed
  CdUnreadable,   // the CD catalogue could not be opened: nothing changed
  NotWritten,     // the temporary file could not be made, written or put in place: nothing changed
  CdNotRemoved,   // merged, but the CD catalogue could not be deleted
};

struct MergeOutcome {
  std::string disc;  // the CD catalogue's name
  MergeResult result = MergeResult::NotWritten;
  std::string message;  // for the user, "" when all went well or the answer was No
};

// Asked when the merged catalogue holds the disc already: true replaces its section.
using ReplaceQuestion = std::function<bool(std::string_view disc, std::string_view merged)>;

// Merges folder + disc + ".cdl" into folder + merged + ".cds" through folder + merged + ".bak":
// every line is copied whole (continuation lines too) and every write and the close are checked;
// the ".cds" is replaced only by a complete temporary file and the ".cdl" deleted only after
// that. On any failure both files stay as they were.
MergeOutcome mergeCdCatalogue(std::string_view folder, std::string_view disc, std::string_view merged,
                              const ReplaceQuestion& ask);

}  // namespace sx
