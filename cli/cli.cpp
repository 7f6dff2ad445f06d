/*
 * Turns an argument list into one command run and its exit code. The first argument picks the
 * command; info and refresh have their options read here, while search, fetch and download get the
 * remaining arguments and parse them themselves. The two output sinks are wrapped once so that
 * CP949 text leaves as UTF-8, and each command is handed the wrapped or the raw output depending
 * on the encoding it produces. Nothing is kept between calls.
 */
#include "cli/cli.h"

#include "cli/cli_catalog.h"
#include "cli/cli_download.h"
#include "cli/cli_fetch.h"
#include "cli/cli_info.h"
#include "cli/cli_search.h"
#include "core/cp949_unicode.h"
#include "core/format.h"

namespace sx {

namespace {
constexpr std::string_view kUsage =
    "usage: sonarix-cli COMMAND ...\n"
    "commands:\n"
    "  info [--json] FILE...   tags, audio header and play time of MP3 and RealMedia files\n"
    "  refresh [--ini FILE] [--group TITLE] [--full] [--stop-after N]\n"
    "                          build the catalogue lists of a location group and its group list\n"
    "  lines LISTFILE          the entries of a catalogue list file as JSON lines (UTF-8)\n"
    "  search [--ini FILE] [--group TITLE] (--item FIELD=TEXT ... | --general TEXT)\n"
    "         [--method BITS] [--targets BITS] [--cd] [--no-remote] [--cap N] [--yield]\n"
    "                          search the group's lists; rows and counts as JSON lines (UTF-8);\n"
    "                          FIELD: file, title, artist, album, year, comment, genre;\n"
    "                          --yield: pause 1 ms every 16384 lines as the program's window does\n"
    "  fetch [--offset N] [-o FILE] URL\n"
    "                          one HTTP request: the result code and the head read, the body to FILE;\n"
    "                          exit code 0 for a 2xx result\n"
    "  download --folder DIR [--levels N] [--tries N] URL...\n"
    "                          the download queue without a window: resumes DIR's working files,\n"
    "                          one start per server and pass; Ctrl+C keeps the working files\n";
}  // namespace

int runCli(const std::vector<std::string>& args, bool pathsAreUtf8, const TextSink& out, const TextSink& rawErr) {
  // Every text the tool writes is UTF-8, like its JSON; the program's own texts are CP949.
  const TextSink err = [&rawErr](std::string_view text) { rawErr(cp949ToUtf8(text)); };
  // Only for commands that print CP949 text. Output that is already UTF-8 must go to out directly,
  // or it would be converted twice and garbled.
  const TextSink textOut = [&out](std::string_view text) { out(cp949ToUtf8(text)); };
  if (args.empty()) {
    err(kUsage);
    return 2;
  }
  const std::string& command = args[0];
  if (command == "help" || command == "--help" || command == "-h") {
    // Help that was asked for is a success on the normal output; the same text after a mistake
    // goes to err with code 2.
    out(kUsage);
    return 0;
  }
  if (command == "info") {
    InfoOptions options;
    options.pathsAreUtf8 = pathsAreUtf8;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Only the first "--" is swallowed. After it each argument is a file name, so "-- --json"
      // names a file called "--json".
      if (!onlyFiles && a == "--") {
        onlyFiles = true;
      } else if (!onlyFiles && a == "--json") {
        options.json = true;
      } else if (!onlyFiles && a.size() > 1 && a[0] == '-') {
        err("sonarix-cli info: unknown option \"" + a + "\"\n");
        err(kUsage);
        return 2;
      } else {
        // A lone "-" also lands here, because the option test wants more than one character.
        files.push_back(a);
      }
    }
    if (files.empty()) {
      err("sonarix-cli info: no file given\n");
      err(kUsage);
      return 2;
    }
    // Gets the raw sink: the JSON form is UTF-8 already, and the text form must keep its CP949
    // bytes.
    return infoCommand(files, options, out);
  }
  if (command == "refresh") {
    RefreshOptions options;
    options.pathsAreUtf8 = pathsAreUtf8;
    for (size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      // An option given last, without its value, fails its own test below and ends in the error
      // branch.
      bool hasValue = i + 1 < args.size();
      if (a == "--full") {
        options.full = true;
      } else if (a == "--ini" && hasValue) {
        options.ini = args[++i];
      } else if (a == "--group" && hasValue) {
        options.group = args[++i];
      } else if (a == "--stop-after" && hasValue && parseNumber(args[i + 1].c_str()) > 0) {
        // The condition looked at the value without advancing i, so "--stop-after 0" is reported
        // as an unexpected "--stop-after", not as an unexpected "0".
        options.stopAfterFiles = parseNumber(args[++i].c_str());
      } else {
        err("sonarix-cli refresh: unexpected argument \"" + a + "\"\n");
        err(kUsage);
        return 2;
      }
    }
    return refreshCommand(options, textOut, err);
  }
  if (command == "lines") {
    if (args.size() != 2) {
      err("sonarix-cli lines: give one list file\n");
      err(kUsage);
      return 2;
    }
    return linesCommand(args[1], out, err);
  }
  if (command == "search") {
    // The iterator range is valid even for the bare command word, which gives an empty vector.
    int code = searchCommand(std::vector<std::string>(args.begin() + 1, args.end()), pathsAreUtf8, out, err);
    // The command has already told the reason for code 2; the usage text is added here so that the
    // command need not know it.
    if (code == 2) err(kUsage);
    return code;
  }
  if (command == "fetch") {
    int code = fetchCommand(std::vector<std::string>(args.begin() + 1, args.end()), pathsAreUtf8, out, err);
    if (code == 2) err(kUsage);
    return code;
  }
  if (command == "download") {
    int code = downloadCommand(std::vector<std::string>(args.begin() + 1, args.end()), textOut, err);
    if (code == 2) err(kUsage);
    return code;
  }
  err("sonarix-cli: unknown command \"" + command + "\"\n");
  err(kUsage);
  return 2;
}

}  // namespace sx
