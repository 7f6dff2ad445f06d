/*
 * Keeps the tabs in display order with the index of the current one, -1 when there are none. A
 * search first asks chooseForSearch for a tab and then passes that choice to useForSearch, with no
 * tab change between, since the choice holds an index. Closing likewise goes from planClose to
 * close.
 */
#include "ui/result_tabs.h"

#include "core/format.h"

namespace sx {

void ResultTabs::addTab(std::string_view label, ListKey list) {
  tabs_.push_back({std::string(label), list});
  if (current_ < 0) current_ = 0;
}

void ResultTabs::clear() {
  tabs_.clear();
  current_ = -1;
  filling_ = kNoList;
}

int ResultTabs::indexOf(ListKey list) const {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].list == list) return static_cast<int>(i);
  return -1;
}

ResultTabs::SearchTab ResultTabs::chooseForSearch(std::string_view label) const {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].label == label) return {Choice::SameLabel, static_cast<int>(i)};
  // A second pass, so a matching label further on wins over an earlier empty tab.
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (rowCount_(tabs_[i].list) == 0) return {Choice::EmptyTab, static_cast<int>(i)};
  return {Choice::NewTab, count()};
}

int ResultTabs::useForSearch(const SearchTab& choice, std::string_view label, ListKey newList) {
  switch (choice.choice) {
    case Choice::SameLabel:
      break;
    case Choice::EmptyTab:
      tabs_[static_cast<size_t>(choice.index)].label = std::string(label);
      break;
    case Choice::NewTab:
      tabs_.push_back({std::string(label), newList});
      current_ = count() - 1;
      return current_;
  }
  current_ = choice.index;
  return current_;
}

bool ResultTabs::select(int index) {
  if (index < 0 || index >= count()) return false;
  current_ = index;
  return true;
}

ResultTabs::ClosePlan ResultTabs::planClose(int index) const {
  if (index < 0 || index >= count()) return {};
  // The list a search is filling is refused before anything else is considered.
  if (!mayChange(list(index))) return {CloseAction::Busy, false};
  const bool hasRows = rows(index) > 0;
  if (count() > 1) return {CloseAction::Remove, hasRows};
  // The single tab stays; an empty one is only relabelled, with nothing to lose.
  return {CloseAction::Clear, hasRows};
}

ResultTabs::Closed ResultTabs::close(int index) {
  Closed result;
  // The plan is worked out afresh, so a search started since the user was asked still blocks the
  // close; Busy and Nothing return the default result.
  const ClosePlan plan = planClose(index);
  if (plan.action == CloseAction::Clear) {
    tabs_[static_cast<size_t>(index)].label = kDefaultResultLabel;
  } else if (plan.action == CloseAction::Remove) {
    result.removedList = list(index);
    tabs_.erase(tabs_.begin() + index);
    if (index == current_) {
      // The tab now at the same place, or the previous one when the last went.
      if (current_ >= count()) current_ = count() - 1;
      result.currentChanged = true;
    } else if (index < current_) {
      // The same tab stays current under its new index: with tab 2 current, closing tab 0 makes it
      // 1.
      --current_;
    }
  }
  return result;
}

std::string foundCountText(int rows) { return formatString(31, "%,d", rows); }

}  // namespace sx
