// The decisions of the search command around the search itself: the user genre a search adds,
// the result tab's label, and what the end of a search does in the window.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "catalog/search.h"

namespace sx {

constexpr const char* kFindButtonText = "찾기(&F)";
constexpr const char* kStopButtonText = "검색중단";
constexpr const char* kSearchingStatus = "검색중입니다...";
constexpr const char* kUserGenreSection = "UserGenre";
constexpr const char* kSearchHistorySection = "FindStrHistory";
constexpr size_t kSearchHistoryLimit = 30;

// Whether a typed genre becomes a user genre: not empty, not a name of the ID3 genre table and not
// already one of the user genres (ASCII case ignored in both).
bool isNewUserGenre(std::string_view genre, const std::vector<std::string>& userGenres);

// The result tab's label: the query's first non-empty term.
std::string searchLabel(const Query& query);

// What the window does when a search has ended.
struct SearchEnd {
  bool rememberSearchText = false;  // put the search string at the top of combo 98's history
  bool notify = false;              // hand message to the window (MSG_WORKER_NOTICE)
  std::string message;
  int focus = 0;
};
// stopRequested: the stop flag as the search saw it at its end; a search stopped at any point
// shows nothing, even when it had just finished its last list.
SearchEnd searchEnd(const SearchOutcome& outcome, bool generalSearch, bool stopRequested);

}  // namespace sx
