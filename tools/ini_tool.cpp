// Reads and writes a settings file through the program's own store, for tests and by hand.
//   ini_tool FILE set SECTION KEY VALUE [--pause-before-replace]
//   ini_tool FILE get SECTION KEY
//   ini_tool FILE setlist SECTION [VALUE...]
//   ini_tool FILE getlist SECTION
// --pause-before-replace stops for a minute after the temporary file is written and before it
// replaces FILE, printing "paused" first (a test kills the process there).
// Arguments and output are UTF-8 natively (the file holds CP949); the Windows build takes
// Unicode arguments and prints CP949.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"

#ifdef _WIN32
#include "core/wintext_win.h"
#else
#include <iconv.h>
#endif

namespace {

#ifndef _WIN32
// Converts between the terminal's UTF-8 and the file's CP949; false when a character has no match.
bool convert(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out->assign(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size(), dstLeft = out->size();
  char* dst = out->data();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out->resize(out->size() - dstLeft);
  return ok;
}
#endif

void print(const std::string& cp949) {
#ifdef _WIN32
  std::fwrite(cp949.data(), 1, cp949.size(), stdout);
#else
  std::string utf8;
  if (!convert("UTF-8", "CP949", cp949, &utf8)) utf8 = cp949;
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
#endif
  std::fputc('\n', stdout);
}

int usage() {
  std::fputs(
      "usage: ini_tool FILE set SECTION KEY VALUE [--pause-before-replace]\n"
      "       ini_tool FILE get SECTION KEY\n"
      "       ini_tool FILE setlist SECTION [VALUE...]\n"
      "       ini_tool FILE getlist SECTION\n",
      stderr);
  return 2;
}

int run(std::vector<std::string> args) {
  bool pause = false;
  std::erase_if(args, [&](const std::string& a) {
    if (a != "--pause-before-replace") return false;
    pause = true;
    return true;
  });
  if (args.size() < 3) return usage();
  sx::Settings settings(args[0]);
  if (pause) {
    settings.setBeforeReplace([](const std::string&) {
      std::fputs("paused\n", stdout);
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::seconds(60));
    });
  }
  const std::string& command = args[1];
  const std::string& section = args[2];
  if (command == "set" && args.size() == 5) {
    if (settings.writeText(section, args[3], args[4])) return 0;
    std::fputs("ini_tool: not written\n", stderr);
    return 2;
  }
  if (command == "get" && args.size() == 4) {
    std::optional<std::string> v = settings.value(section, args[3]);
    if (!v) return 1;
    print(*v);
    return 0;
  }
  if (command == "setlist") {
    if (settings.writeList(section, std::vector<std::string>(args.begin() + 3, args.end()))) return 0;
    std::fputs("ini_tool: not written\n", stderr);
    return 2;
  }
  if (command == "getlist" && args.size() == 3) {
    for (const std::string& e : settings.readList(section)) print(e);
    return 0;
  }
  return usage();
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(sx::fromWide(argv[i]));
  return run(std::move(args));
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string cp949;
    // The file name stays as the host spells it; every other argument is text for the file.
    if (i == 1) {
      cp949 = argv[i];
    } else if (!convert("CP949", "UTF-8", argv[i], &cp949)) {
      std::fprintf(stderr, "ini_tool: argument %d cannot be written in CP949\n", i);
      return 2;
    }
    args.push_back(std::move(cp949));
  }
  return run(std::move(args));
}
#endif
