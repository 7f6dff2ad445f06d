/*
 * Turns a count of outstanding blocks into a trace line and a standard error line; zero or less
 * gives no text and no output.
 */
#include "ui/leak_report.h"

#include <cstdio>

#include "core/diagnostics.h"
#include "core/format.h"

namespace sx {

std::optional<std::string> leakReportText(long outstanding) {
  if (outstanding <= 0) return std::nullopt;
  return formatString(40, "MemLeak=%d", outstanding);
}

bool reportLeaks(long outstanding) {
  const std::optional<std::string> text = leakReportText(outstanding);
  if (!text) return false;
  writeScreenTrace(0, kNextTraceLine, *text);
  std::fprintf(stderr, "%s\n", text->c_str());
  std::fflush(stderr);
  return true;
}

}  // namespace sx
