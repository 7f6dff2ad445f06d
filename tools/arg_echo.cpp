// Test helper: writes the arguments it received, one per line in CP949, to the file named by its
// first argument. The file appears whole (written beside it, then renamed), so a test may poll.
// Usage: arg_echo OUTPUT [ARGUMENT...]
#include <cstdio>
#include <string>
#include <vector>

#include "core/fsys.h"
#ifdef _WIN32
#include "core/wintext_win.h"
#endif

namespace {

int run(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: arg_echo OUTPUT [ARGUMENT...]\n");
    return 2;
  }
  std::string text;
  for (size_t i = 1; i < args.size(); ++i) text += args[i] + "\n";
  std::string partial = args[0] + ".part";
  sx::File file;
  if (!file.open(partial, sx::File::Mode::Write) || !file.writeAll(text) || !file.close()) return 1;
  return sx::replaceFile(partial, args[0]) ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(sx::fromWide(argv[i]));
  return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
