/*
 * A singly linked list of strings in which a node and its text share one counted block, and a node
 * may hold a nested list. head_, tail_ and count_ must change together, as append, remove, take
 * and clear do. tail_ lets append work without a walk, while lookups and remove go from the head.
 */
#include "core/string_list.h"

#include <cstring>
#include <new>

#include "core/cp949.h"
#include "core/memory.h"

namespace sx {

namespace {

void destroyNode(StringNode* node) {
  node->~StringNode();
  freeCounted(node);
}

}  // namespace

StringList& StringList::operator=(StringList&& other) noexcept {
  if (this != &other) {
    clear();
    take(other);
  }
  return *this;
}

void StringList::take(StringList& other) {
  // Overwrites the fields without freeing anything, so this list must be empty by now; operator=
  // clears it first.
  head_ = other.head_;
  tail_ = other.tail_;
  count_ = other.count_;
  other.head_ = other.tail_ = nullptr;
  other.count_ = 0;
}

StringNode* StringList::append(std::string_view text) {
  // The extra byte is for the final zero: "abc" takes sizeof(StringNode) + 4 bytes.
  void* block = allocCounted(sizeof(StringNode) + text.size() + 1);
  if (!block) return nullptr;
  StringNode* node = new (block) StringNode;
  node->length = text.size();
  if (!text.empty()) std::memcpy(node->text(), text.data(), text.size());
  node->text()[text.size()] = 0;
  if (tail_)
    tail_->next = node;
  else
    head_ = node;
  tail_ = node;
  ++count_;
  return node;
}

StringNode* StringList::appendUnique(std::string_view text) {
  if (StringNode* found = find(text)) return found;
  return append(text);
}

StringNode* StringList::find(std::string_view text) const {
  for (StringNode* node = head_; node; node = node->next)
    if (node->view() == text) return node;
  return nullptr;
}

StringNode* StringList::findNoCase(std::string_view text) const {
  for (StringNode* node = head_; node; node = node->next)
    if (equalsNoCase(node->view(), text)) return node;
  return nullptr;
}

int StringList::indexOf(const StringNode* node) const {
  int index = 0;
  for (StringNode* at = head_; at; at = at->next, ++index)
    if (at == node) return index;
  return -1;
}

StringNode* StringList::nodeAt(int index) const {
  if (index < 0) return nullptr;
  StringNode* node = head_;
  while (node && index-- > 0) node = node->next;
  return node;
}

bool StringList::remove(StringNode* node) {
  if (!node) return false;
  StringNode* before = nullptr;
  StringNode* at = head_;
  while (at && at != node) {
    before = at;
    at = at->next;
  }
  if (!at) return false;
  (before ? before->next : head_) = node->next;
  // Removing the last node makes its predecessor the tail, or null when the list is now empty.
  if (tail_ == node) tail_ = before;
  --count_;
  node->next = nullptr;
  StringList detached;  // frees the node's nested list without recursion
  detached.head_ = detached.tail_ = node;
  detached.count_ = 1;
  return true;
}

void StringList::clear() {
  // Iterative even for nested lists: a node's nested chain is spliced in ahead of the rest.
  StringNode* node = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
  while (node) {
    StringNode* rest = node->next;
    // If A holds x and y and is followed by B, rest becomes x, y, B. A's nested list is then
    // emptied, so x and y belong to this walk alone when A is destroyed.
    if (node->nested.head_) {
      node->nested.tail_->next = rest;
      rest = node->nested.head_;
      node->nested.head_ = node->nested.tail_ = nullptr;
      node->nested.count_ = 0;
    }
    destroyNode(node);
    node = rest;
  }
}

}  // namespace sx
