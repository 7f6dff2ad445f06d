// The result tabs of the main window: which tab a new search fills, which list is current, and
// what closing a tab does. The window keeps the list views; this keeps the decisions.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

constexpr const char* kDefaultResultLabel = "찾은결과";

class ResultTabs {
 public:
  using ListKey = std::uintptr_t;  // a tab's list view (its window handle in the program)
  static constexpr ListKey kNoList = 0;

  // rowCount tells how many rows a list holds (the search thread fills them directly).
  explicit ResultTabs(std::function<int(ListKey)> rowCount) : rowCount_(std::move(rowCount)) {}

  void addTab(std::string_view label, ListKey list);
  // Forgets every tab (the window went).
  void clear();
  int count() const { return static_cast<int>(tabs_.size()); }
  int current() const { return current_; }
  const std::string& label(int index) const { return tabs_[static_cast<size_t>(index)].label; }
  ListKey list(int index) const { return tabs_[static_cast<size_t>(index)].list; }
  ListKey currentList() const { return current_ < 0 ? kNoList : list(current_); }
  int indexOf(ListKey list) const;
  int rows(int index) const { return rowCount_(list(index)); }

  // The tab a search labelled `label` fills: a tab with exactly that label (made current, its
  // list cleared), else the first tab whose list is empty (made current and relabelled), else a
  // new tab at the end.
  enum class Choice { SameLabel, EmptyTab, NewTab };
  struct SearchTab {
    Choice choice;
    int index;  // the tab to use; for NewTab the index the new tab will get
  };
  SearchTab chooseForSearch(std::string_view label) const;
  // Carries the choice out (newList: the list view made for a NewTab) and returns the current
  // index. Clearing the list of a SameLabel tab is the caller's.
  int useForSearch(const SearchTab& choice, std::string_view label, ListKey newList);

  bool select(int index);

  // The list a running search fills (kNoList when none). That list cannot be closed, cleared,
  // sorted or have rows deleted until the search ends.
  void setFilling(ListKey list) { filling_ = list; }
  ListKey filling() const { return filling_; }
  bool mayChange(ListKey list) const { return list == kNoList || list != filling_; }

  // Closing a tab (the close icon). Remove: the tab and its list go; Clear: the single tab keeps
  // its list, emptied, and is relabelled. confirm: ask "검색결과를 지웁니다" first.
  enum class CloseAction { Nothing, Busy, Remove, Clear };
  struct ClosePlan {
    CloseAction action = CloseAction::Nothing;
    bool confirm = false;
  };
  ClosePlan planClose(int index) const;
  struct Closed {
    ListKey removedList = kNoList;  // Remove: the list view to destroy
    bool currentChanged = false;    // the current tab went: show the new current one
  };
  // Applies planClose(index)'s action, the user having confirmed where asked.
  Closed close(int index);

 private:
  struct Tab {
    std::string label;
    ListKey list;
  };
  std::function<int(ListKey)> rowCount_;
  std::vector<Tab> tabs_;
  int current_ = -1;
  ListKey filling_ = kNoList;
};

// The found-count field's text, "%,d".
std::string foundCountText(int rows);

}  // namespace sx
