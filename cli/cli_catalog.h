// "sonarix-cli refresh" and "sonarix-cli lines": the catalogue refresh of one group, and the
// entries of a list file as JSON lines, for scripts and tests.
#pragma once
#include <string>
#include <string_view>

#include "cli/cli.h"

namespace sx {

struct RefreshOptions {
  std::string ini;           // the settings file; empty: the one beside the program
  std::string group;         // empty: the current group (DefaulsGroup)
  bool full = false;         // rebuild without reusing the previous lists
  int stopAfterFiles = 0;    // > 0: ask the build to stop after so many files
  bool pathsAreUtf8 = false; // arguments are host UTF-8 (the native build)
};

// Builds the lists of every location of the group and the group list, as the refresh dialog
// does, printing the progress texts and the counts. 0 when everything was written, 1 when the
// build was stopped or something was skipped.
int refreshCommand(const RefreshOptions& options, const TextSink& out, const TextSink& err);

// An argument typed in a UTF-8 terminal of the host (utf8) becomes the program's CP949.
std::string programText(const std::string& arg, bool utf8);
// Appends a CP949 text to line as a JSON string (UTF-8).
void appendJsonString(std::string& line, std::string_view cp949);

// One JSON object per entry of the list file (texts as UTF-8). 0, or 1 when it cannot be read.
int linesCommand(const std::string& listFile, const TextSink& out, const TextSink& err);

}  // namespace sx
