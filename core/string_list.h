// Singly linked list of strings; each node is one counted block holding its links and its text.
#pragma once
#include <cstddef>
#include <string_view>

namespace sx {

struct StringNode;

class StringList {
 public:
  StringList() = default;
  ~StringList() { clear(); }
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;
  StringList(StringList&& other) noexcept { take(other); }
  StringList& operator=(StringList&& other) noexcept;

  // Appends a copy of text at the tail; the new node, or null without memory.
  StringNode* append(std::string_view text);
  // Appends only when no node holds exactly this text. Returns the node holding it (the one
  // found or the new one), or null without memory.
  StringNode* appendUnique(std::string_view text);

  StringNode* find(std::string_view text) const;
  // ASCII case-insensitive; two-byte characters compare as they are.
  StringNode* findNoCase(std::string_view text) const;
  // Position of node in this list, or -1 (also for null).
  int indexOf(const StringNode* node) const;
  // Node at index, or null when out of range.
  StringNode* nodeAt(int index) const;
  // Unlinks and frees node with its nested list; false when node is not in this list.
  bool remove(StringNode* node);
  // Frees every node and every nested list.
  void clear();

  StringNode* first() const { return head_; }
  int size() const { return count_; }
  bool empty() const { return head_ == nullptr; }

  class Iterator;
  Iterator begin() const;
  Iterator end() const;

 private:
  void take(StringList& other);

  StringNode* head_ = nullptr;
  StringNode* tail_ = nullptr;
  int count_ = 0;
};

struct StringNode {
  StringNode* next = nullptr;
  StringList nested;  // sub-entries of this one; used by the folder listing pages
  size_t length = 0;

  // The NUL-terminated text stored right behind the node in the same block.
  char* text() { return reinterpret_cast<char*>(this + 1); }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view view() const { return {text(), length}; }
};

class StringList::Iterator {
 public:
  explicit Iterator(StringNode* node) : node_(node) {}
  StringNode& operator*() const { return *node_; }
  StringNode* operator->() const { return node_; }
  Iterator& operator++() {
    node_ = node_->next;
    return *this;
  }
  bool operator==(const Iterator& other) const { return node_ == other.node_; }

 private:
  StringNode* node_;
};

inline StringList::Iterator StringList::begin() const { return Iterator(head_); }
inline StringList::Iterator StringList::end() const { return Iterator(nullptr); }

}  // namespace sx
