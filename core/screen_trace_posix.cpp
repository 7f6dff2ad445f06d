// The native build has no screen to draw on: trace lines go to standard error.
#include <cstdio>

#include "core/diagnostics.h"

namespace sx {

int traceScreenHeight() { return 768; }

void drawTraceText(int x, int y, std::string_view text) {
  std::fprintf(stderr, "[trace %d,%d] %.*s\n", x, y, static_cast<int>(text.size()), text.data());
}

}  // namespace sx
