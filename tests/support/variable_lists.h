// Page variable lists written as name and value pairs.
#pragma once
#include <initializer_list>

#include "pages/template_engine.h"

namespace sxtest {

struct Pair {
  const char* name;
  const char* value;
};

inline sx::VariableList listOf(std::initializer_list<Pair> pairs) {
  sx::VariableList list;
  for (const Pair& p : pairs) list.add(p.name, p.value);
  return list;
}

}  // namespace sxtest
