// Windows command lines, registered command templates and share roots, as plain text rules.
// Text is CP949: quotes, blanks, backslashes and "|" are never trail bytes of a pair, so the
// byte-wise walks below cannot split a character.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

// One argument as CommandLineToArgvW (and the C runtime) reads it back: wrapped in quotes when
// empty or holding blanks, tabs or quotes; inside quotes a quote becomes \" and the backslashes
// in front of a quote (or of the closing quote) are doubled.
std::string quoteArgument(std::string_view argument);
// The same, always wrapped in quotes.
std::string quoteArgumentAlways(std::string_view argument);

// The program path as the first token: always in plain quotes (the first token has no escapes;
// a path cannot hold a quote, so an empty string is returned for one that does).
std::string quoteProgram(std::string_view program);

// Program token followed by the quoted arguments, separated by single blanks.
// Empty when the program cannot be quoted.
std::string buildCommandLine(std::string_view program, const std::vector<std::string>& arguments);

// A registered command ("\"C:\\x\\app.exe\" -url \"%1\"") split into its program path and the
// text after it (leading blanks removed).
struct CommandTemplate {
  std::string program;
  std::string rest;
};
// isProgram (optional) decides unquoted paths that hold blanks ("C:\Program Files\x.exe %1"):
// the longest prefix ending before a blank that isProgram accepts wins, else the first token.
// The argument is never part of the search: the split happens before expansion.
CommandTemplate splitCommandTemplate(std::string_view command,
                                     const std::function<bool(std::string_view)>& isProgram = {});

// Puts the argument into the text after the program: every "%1" is replaced, or the argument is
// appended after a blank when there is none. Outside quotes it is quoted as quoteArgument does;
// inside the template's own quotes its quotes and the backslashes before them are escaped.
std::string expandCommandArguments(std::string_view rest, std::string_view argument);

// Turns a program path as written in a registered command into the full path of an existing
// program, or empty when there is none.
using ProgramResolver = std::function<std::string(std::string_view)>;

// What to start for a registered command and one argument: the program's full path as the
// application name and the whole quoted command line. program is empty when the command has no
// program, the program cannot be resolved, or the program token itself is "%1" (the argument
// would run as a program).
struct ProgramStart {
  std::string program;
  std::string commandLine;
};
ProgramStart registeredCommand(std::string_view command, std::string_view argument,
                               const ProgramResolver& resolve);

// "\\server\share" of a network path ("\\server\share\folder\file"), or empty when the path is
// not one (drive paths, "\\server" alone, the device forms "\\?\" and "\\.\").
std::string shareRoot(std::string_view path);

// A file dialog filter given as "name|pattern|name|pattern" turned into the system's form:
// each field ends with a NUL and the list with a second NUL. A trailing "|" is allowed.
// Empty input gives an empty result (no filter).
std::string dialogFilter(std::string_view pairs);

}  // namespace sx
