// Page sources held in memory: templates by place and name, board counters by id, a fixed
// clock, and a count of the counter reads so a test sees how often a page asked.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "pages/page_sources.h"

namespace sx::testing {

class MemoryPageSources : public PageSources {
 public:
  void put(std::string_view place, std::string_view fileName, std::string text) {
    templates_[key(place, fileName)] = std::move(text);
  }
  void board(std::string_view boardId, BoardCounters counters) { boards_[std::string(boardId)] = counters; }

  std::optional<std::string> templateText(TemplateKind, std::string_view place, std::string_view fileName,
                                          std::string& error) override {
    const auto found = templates_.find(key(place, fileName));
    if (found != templates_.end()) return found->second;
    error = "no " + key(place, fileName);
    return std::nullopt;
  }
  BoardCounters boardCounters(std::string_view boardId) override {
    ++counterReads;
    const auto found = boards_.find(std::string(boardId));
    return found == boards_.end() ? BoardCounters{} : found->second;
  }
  CalendarTime now() override { return clock; }

  CalendarTime clock{2027, 1, 4, 9, 5, 7, 1};
  int counterReads = 0;

 private:
  static std::string key(std::string_view place, std::string_view fileName) {
    return std::string(place) + "|" + std::string(fileName);
  }
  std::map<std::string, std::string> templates_;
  std::map<std::string, BoardCounters> boards_;
};

}  // namespace sx::testing
