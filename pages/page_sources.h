// What pages are made from besides their variables: the operator's templates, the boards'
// counters and the clock. The template engine asks only this seam, so a page renders the same
// from the hosting folder (hosted_page_sources.h) as from memory in a test.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/time_text.h"

namespace sx {

enum class TemplateKind { SongText, Board, Listing };

// A board's counters ("CONFIG.INI" of the board, section Config).
struct BoardCounters {
  int lastRecord = 0;     // LastWrtRcdNo
  int itemsPerPage = 20;  // PageItemQty
  bool operator==(const BoardCounters&) const = default;
};

class PageSources {
 public:
  virtual ~PageSources() = default;

  // The whole template fileName of a kind; place is the board id for a board template, the
  // folder for a listing template ("HTTPFS\") and unused for song texts. Nothing when it cannot
  // be had, with the text the page shows instead in error.
  virtual std::optional<std::string> templateText(TemplateKind kind, std::string_view place, std::string_view fileName,
                                                  std::string& error) = 0;

  // The counters of a board; the defaults when boardId names no board or it has none.
  virtual BoardCounters boardCounters(std::string_view boardId) = 0;

  // The local time now.
  virtual CalendarTime now() = 0;
};

}  // namespace sx
