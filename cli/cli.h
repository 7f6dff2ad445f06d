// The console tool's commands, apart from its entry point so that tests can run them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

using TextSink = std::function<void(std::string_view)>;

// Runs args (the command and its arguments, without the program name). pathsAreUtf8 says that
// file names are the host's UTF-8 bytes (the native build) rather than CP949. Errors, the refresh
// texts and all JSON are UTF-8; only the tab-separated lines of "info" stay CP949.
// Returns the exit code: 0 success, 1 some work failed, 2 a usage error.
int runCli(const std::vector<std::string>& args, bool pathsAreUtf8, const TextSink& out, const TextSink& err);

}  // namespace sx
