/*
 * Keeps each variable as one "name=value" text in a string list and finds it by scanning from the
 * front; the views returned point into the list's nodes.
 */
#include "pages/variable_list.h"

#include <string>

namespace sx {

bool VariableList::add(std::string_view name, std::string_view value) {
  std::string text;
  text.reserve(name.size() + 1 + value.size());
  text.append(name).append("=").append(value);
  return list_.append(text) != nullptr;
}

bool VariableList::add(std::string_view name, int value) { return add(name, std::to_string(value)); }

bool VariableList::addBare(std::string_view text) { return list_.append(text) != nullptr; }

std::string_view VariableList::lookup(std::string_view name) const {
  for (const StringNode* node = list_.first(); node; node = node->next) {
    const std::string_view text(node->text(), node->length);
    // The size test must come first, as it makes the index valid. The "=" test keeps "Subj" from
    // matching "Subj1=x".
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=')
      return text.substr(name.size() + 1);
  }
  return {};
}

std::string_view VariableList::first() const {
  const StringNode* node = list_.first();
  return node ? std::string_view(node->text(), node->length) : std::string_view();
}

}  // namespace sx
