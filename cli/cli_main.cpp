// Entry point of sonarix-cli, the console tool for scripts and benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "core/wintext_win.h"
#endif

namespace {

void writeTo(FILE* stream, std::string_view bytes) { fwrite(bytes.data(), 1, bytes.size(), stream); }

int run(const std::vector<std::string>& args, bool pathsAreUtf8) {
  int code = sx::runCli(
      args, pathsAreUtf8, [](std::string_view s) { writeTo(stdout, s); },
      [](std::string_view s) { writeTo(stderr, s); });
  fflush(stdout);
  return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // The output is bytes (CP949 text, or UTF-8 JSON): no line-end translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(sx::fromWide(argv[i]));
  return run(args, false);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return run(args, true);
}
#endif
