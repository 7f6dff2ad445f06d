// "sonarix-cli info": what the catalogue would learn of each file, one line per file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace sx {

struct InfoOptions {
  bool json = false;          // one JSON object per line, texts in UTF-8
  bool pathsAreUtf8 = false;  // file names are host UTF-8 bytes, not CP949
};

// The line for one file (ending in a line feed); ok is false when the file could not be read
// or holds no MPEG audio.
std::string infoLine(std::string_view path, const InfoOptions& options, bool& ok);

// Writes a line per file to out: 0 when every file was read, else 1.
int infoCommand(const std::vector<std::string>& files, const InfoOptions& options, const TextSink& out);

}  // namespace sx
