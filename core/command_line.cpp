#include "core/command_line.h"

#include "core/strings.h"

namespace sx {

namespace {

bool needsQuotes(std::string_view text) {
  if (text.empty()) return true;
  for (char c : text)
    if (isBlankOrTab(c) || c == '"' || c == '\n' || c == '\v') return true;
  return false;
}

// The body of a quoted argument. closingQuoteFollows: the character after the body is a quote
// (ours or the template's), so trailing backslashes must be doubled to stay literal.
void appendQuotedBody(std::string& out, std::string_view text, bool closingQuoteFollows) {
  // Backslashes are held back until the next character is known, because they are special only
  // before a quote. One backslash and a quote become three backslashes and a quote, while the one
  // in "a\b" stays single.
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(closingQuoteFollows ? backslashes * 2 : backslashes, '\\');
}

}  // namespace

std::string quoteArgumentAlways(std::string_view argument) {
  std::string out = "\"";
  appendQuotedBody(out, argument, true);
  out += '"';
  return out;
}

std::string quoteArgument(std::string_view argument) {
  if (!needsQuotes(argument)) return std::string(argument);
  return quoteArgumentAlways(argument);
}

std::string quoteProgram(std::string_view program) {
  // Backslash escapes do not work in the program part of a command line, so a name with a quote
  // cannot be expressed.
  if (program.empty() || program.find('"') != std::string_view::npos) return {};
  std::string out = "\"";
  out += program;
  out += '"';
  return out;
}

std::string buildCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line = quoteProgram(program);
  if (line.empty()) return {};
  for (const std::string& argument : arguments) {
    line += ' ';
    line += quoteArgument(argument);
  }
  return line;
}

CommandTemplate splitCommandTemplate(std::string_view command, const std::function<bool(std::string_view)>& isProgram) {
  size_t start = 0;
  while (start < command.size() && isBlankOrTab(command[start])) ++start;
  command.remove_prefix(start);

  CommandTemplate result;
  size_t end = 0;  // where the rest begins
  if (!command.empty() && command[0] == '"') {
    size_t close = command.find('"', 1);
    if (close == std::string_view::npos) {
      result.program = std::string(command.substr(1));
      end = command.size();
    } else {
      result.program = std::string(command.substr(1, close - 1));
      end = close + 1;
    }
  } else {
    size_t firstBlank = 0;
    while (firstBlank < command.size() && !isBlankOrTab(command[firstBlank])) ++firstBlank;
    end = firstBlank;
    if (isProgram && firstBlank < command.size()) {
      // Longest first: "C:\Program Files\x.exe" must win over a file "C:\Program".
      for (size_t cut = command.size(); cut > firstBlank; --cut) {
        bool atBoundary = cut == command.size() || isBlankOrTab(command[cut]);
        if (!atBoundary || isBlankOrTab(command[cut - 1])) continue;
        if (command.substr(0, cut).find('"') != std::string_view::npos) continue;
        if (isProgram(command.substr(0, cut))) {
          end = cut;
          break;
        }
      }
    }
    result.program = std::string(command.substr(0, end));
  }
  size_t restStart = end;
  while (restStart < command.size() && isBlankOrTab(command[restStart])) ++restStart;
  result.rest = std::string(command.substr(restStart));
  return result;
}

std::string expandCommandArguments(std::string_view rest, std::string_view argument) {
  std::string out;
  bool inQuotes = false, replaced = false;
  size_t backslashes = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%' && i + 1 < rest.size() && rest[i + 1] == '1') {
      if (inQuotes) {
        // In "%1\" the backslash after the argument parts it from the quote, so its own trailing
        // backslashes are not doubled.
        bool quoteFollows = i + 2 < rest.size() && rest[i + 2] == '"';
        appendQuotedBody(out, argument, quoteFollows);
      } else {
        out += quoteArgument(argument);
      }
      replaced = true;
      backslashes = 0;
      ++i;
      continue;
    }
    // A quote after an odd number of backslashes is a literal one and leaves the quoted state
    // alone.
    if (c == '"' && backslashes % 2 == 0) inQuotes = !inQuotes;
    backslashes = c == '\\' ? backslashes + 1 : 0;
    out += c;
  }
  // A template with no "%1" gets the argument at its end, as one more word.
  if (!replaced) {
    if (!out.empty()) out += ' ';
    out += quoteArgument(argument);
  }
  return out;
}

ProgramStart registeredCommand(std::string_view command, std::string_view argument, const ProgramResolver& resolve) {
  auto exists = [&](std::string_view candidate) { return !resolve(candidate).empty(); };
  CommandTemplate parts = splitCommandTemplate(command, exists);
  ProgramStart start;
  // If the program part holds "%1", the document itself would be what is started; such templates
  // give an empty start.
  if (parts.program.empty() || parts.program.find("%1") != std::string::npos) return start;
  std::string program = resolve(parts.program);
  std::string line = quoteProgram(program);
  if (line.empty()) return start;
  line += ' ';
  line += expandCommandArguments(parts.rest, argument);
  start.program = std::move(program);
  start.commandLine = std::move(line);
  return start;
}

std::string shareRoot(std::string_view path) {
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return {};
  size_t serverEnd = path.find('\\', 2);
  // The server name must be present and end in a backslash: "\\server" alone has no share.
  // "\\server\share\x" gives "\\server\share".
  if (serverEnd == std::string_view::npos || serverEnd == 2) return {};
  std::string_view server = path.substr(2, serverEnd - 2);
  // "\\?\" and "\\.\" start device and long paths, where the next part is not a server.
  if (server == "?" || server == ".") return {};
  size_t shareEnd = path.find('\\', serverEnd + 1);
  if (shareEnd == std::string_view::npos) shareEnd = path.size();
  if (shareEnd == serverEnd + 1) return {};
  return std::string(path.substr(0, shareEnd));
}

std::string dialogFilter(std::string_view pairs) {
  std::string out;
  if (pairs.empty()) return out;
  for (char c : pairs) out += c == '|' ? '\0' : c;
  // The dialog's list ends at two NULs in a row. "a|b" gets both here; "a|b|" already ends in one
  // and gets only the second.
  if (out.back() != '\0') out += '\0';
  out += '\0';
  return out;
}

}  // namespace sx
