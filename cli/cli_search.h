// "sonarix-cli search": the program's search over a group's lists, rows and counts as JSON lines.
#pragma once
#include <string>
#include <vector>

#include "cli/cli.h"

namespace sx {

// Runs "search" with its arguments (after the command word). 0 when the search ran, 1 when the
// settings file is missing, 2 on wrong usage (err gets the reason; the caller adds the usage).
int searchCommand(const std::vector<std::string>& args, bool pathsAreUtf8, const TextSink& out,
                  const TextSink& err);

}  // namespace sx
