/*
 * Writes the message to standard error; the owner is not used.
 */
#include <cstdio>

#include "core/notify.h"

namespace sx {

void showMessage(WindowHandle, std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace sx
