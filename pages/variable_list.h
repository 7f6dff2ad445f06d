// The name=value texts that fill every template page. Lookup takes the first entry of a name,
// so a later entry never overrides an earlier one.
#pragma once
#include <string_view>

#include "core/string_list.h"

namespace sx {

class VariableList {
 public:
  // "%s=%s" and "%s=%d" at the end; false without memory.
  bool add(std::string_view name, std::string_view value);
  bool add(std::string_view name, int value);
  // A text without a name (the record number of a song text or a search hit), read as "No".
  bool addBare(std::string_view text);

  // The value of the first entry that begins with exactly name followed by "="; "" when none.
  std::string_view lookup(std::string_view name) const;
  // The whole text of the first entry; "" when the list is empty.
  std::string_view first() const;

  int size() const { return list_.size(); }

 private:
  StringList list_;
};

}  // namespace sx
