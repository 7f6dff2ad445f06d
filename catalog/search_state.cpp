/*
 * Holds the process's one pair of flags, created on the first call.
 */
#include "catalog/search_state.h"

namespace sx {

SearchFlags& searchFlags() {
  static SearchFlags flags;
  return flags;
}

}  // namespace sx
