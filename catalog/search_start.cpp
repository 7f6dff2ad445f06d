/*
 * Plain functions of their arguments: they decide, and the caller must act on the result.
 */
#include "catalog/search_start.h"

#include "core/cp949.h"
#include "media/id3.h"

namespace sx {

bool isNewUserGenre(std::string_view genre, const std::vector<std::string>& userGenres) {
  // Table index 0 is a known genre too, so only a negative index lets the name go on.
  if (genre.empty() || genreIndex(genre) >= 0) return false;
  for (const std::string& known : userGenres)
    if (equalsNoCase(genre, known)) return false;
  return true;
}

std::string searchLabel(const Query& query) {
  for (const std::string& term : query.terms)
    if (!term.empty()) return term;
  return std::string();
}

SearchEnd searchEnd(const SearchOutcome& outcome, bool generalSearch, bool stopRequested) {
  SearchEnd end;
  // Independent of a stop: a stopped general search with hits is still remembered.
  end.rememberSearchText = generalSearch && outcome.counts.found > 0;
  if (!outcome.stopped && !stopRequested && !outcome.message.empty()) {
    end.notify = true;
    end.message = outcome.message;
    end.focus = outcome.focus;
  }
  return end;
}

}  // namespace sx
