/*
 * Decides what an FTP control line means and whether the connection's state allows it, without
 * doing any input or output. splitFtpLine separates word and argument, ftpCommandOf turns the word
 * into a command, and ftpAccepts checks it against the state. When that fails, refuseFtpCommand
 * supplies the reply and the next state. The remaining functions read the arguments of single
 * commands. The connection's state is passed in and handed back, never stored here.
 */
#include "ftp/ftp_commands.h"

#include "core/strings.h"
#include "ftp/ftp_replies.h"

namespace sx {

namespace {

// One bit for each of the five FtpState values, 0 to 4. A new state needs its bit added here.
constexpr uint8_t kAll = 0x1F;
// LoggedIn (1) gives 0x02 and RestartGiven (4) gives 0x10, so kSetUp is 0x12. A uint8_t has room
// for states up to 7.
constexpr uint8_t bit(FtpState state) { return static_cast<uint8_t>(1u << static_cast<int>(state)); }
constexpr uint8_t kLoggedIn = bit(FtpState::LoggedIn);
// After REST: the transfers it is for and the commands that set a transfer up keep the offset.
constexpr uint8_t kSetUp = static_cast<uint8_t>(kLoggedIn | bit(FtpState::RestartGiven));

// A command word and the set of states that accept it. The entries must stand in the order of
// FtpCommand, since the enum value is used as the index and the index is cast back to the enum.
// kFtpCommandCount must grow with the table: a slot left unfilled would have a null word, which
// ftpCommandOf would then compare.
struct Entry {
  const char* word;
  uint8_t states;
};

// In the table's order; the index is the command's number.
const Entry kTable[kFtpCommandCount] = {
    {"NOOP", kAll},      {"QUIT", kAll},      {"REIN", kAll},      {"SYST", kAll},      {"FEAT", kAll},
    {"HELP", kAll},      {"USER", static_cast<uint8_t>(bit(FtpState::AwaitingUser) | kLoggedIn)},
    {"PASS", bit(FtpState::AwaitingPassword)},
    {"MODE", kSetUp},    {"TYPE", kSetUp},    {"STRU", kSetUp},    {"PASV", kSetUp},    {"PORT", kSetUp},
    {"PWD", kLoggedIn},  {"CWD", kLoggedIn},  {"CDUP", kLoggedIn}, {"MKD", kLoggedIn},  {"RMD", kLoggedIn},
    {"NLST", kLoggedIn}, {"LIST", kLoggedIn},
    {"RETR", kSetUp}, {"STOR", kSetUp},
    {"APPE", kSetUp},    {"REST", kLoggedIn}, {"DELE", kLoggedIn}, {"RNFR", kLoggedIn},
    {"RNTO", bit(FtpState::AwaitingRenameTarget)}, {"SIZE", kLoggedIn}, {"MDTM", kLoggedIn},
    {"OPTS", kLoggedIn}, {"EPSV", kSetUp},    {"MLSD", kLoggedIn}, {"MLST", kLoggedIn},
};

// The first character of each of the first two words.
void firstLetters(std::string_view argument, char& first, char& second) {
  // A missing word yields 0. "A  N" gives A and N, as the rest is trimmed again after the gap,
  // while "AN" is one word and gives A and 0.
  argument = trimmed(argument);
  first = argument.empty() ? 0 : argument[0];
  const size_t gap = argument.find_first_of(" \t");
  const std::string_view rest = gap == std::string_view::npos ? std::string_view() : trimmed(argument.substr(gap));
  second = rest.empty() ? 0 : rest[0];
}

}  // namespace

std::string_view ftpCommandWord(FtpCommand command) {
  const int index = static_cast<int>(command);
  // Unknown is 255 and would index far past the table.
  return index < kFtpCommandCount ? kTable[index].word : "";
}

FtpCommand ftpCommandOf(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (int i = 0; i < kFtpCommandCount; ++i)
    if (upper == kTable[i].word) return static_cast<FtpCommand>(i);
  return FtpCommand::Unknown;
}

// Unknown is accepted in no state, so it ends up in refuseFtpCommand.
bool ftpAccepts(FtpCommand command, FtpState state) {
  const int index = static_cast<int>(command);
  return index < kFtpCommandCount && (kTable[index].states & bit(state)) != 0;
}

std::optional<FtpLine> splitFtpLine(std::string_view line) {
  // find returns npos when there is no carriage return, and substr then keeps the whole line.
  line = line.substr(0, line.find('\r'));
  size_t at = 0;
  while (at < line.size() && isBlankOrTab(line[at])) ++at;
  size_t end = at;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 32) ++end;
  if (end == at) return std::nullopt;
  FtpLine split;
  split.word = std::string(line.substr(at, end - at));
  // " RETR  a b.mp3 " gives the word "RETR" and the argument "a b.mp3", inner blanks kept. The
  // test on end matters when the word reaches the end of the line: end + 1 would be past the size
  // and substr would throw.
  split.argument = std::string(trimmed(end < line.size() ? line.substr(end + 1) : std::string_view()));
  return split;
}

// Meant for commands ftpAccepts turned down; the order of the tests decides the answer. Before
// USER even an unknown word is told to log in. An unknown word later on leaves the state alone, so
// a pending rename or restart survives it. A known command out of turn cancels what was pending:
// waiting for a password falls back to AwaitingUser, and a rename or restart falls back to
// LoggedIn.
FtpRefusal refuseFtpCommand(FtpCommand command, FtpState state) {
  if (state == FtpState::AwaitingUser) return {kFtpNotLoggedIn, state};
  if (command == FtpCommand::Unknown) return {kFtpNotSupported, state};
  if (state == FtpState::AwaitingPassword) return {kFtpBadSequence, FtpState::AwaitingUser};
  if (state == FtpState::AwaitingRenameTarget || state == FtpState::RestartGiven)
    return {kFtpBadSequence, FtpState::LoggedIn};
  return {kFtpBadSequence, state};
}

// Only the first character counts, and it must be a capital. B and C are modes the protocol knows
// but this server does not offer, so they get a different reply from nonsense.
std::string_view ftpModeReply(std::string_view argument) {
  const std::string_view text = trimmed(argument);
  const char c = text.empty() ? 0 : text[0];
  if (c == 'S') return kFtpOk;
  return c == 'B' || c == 'C' ? kFtpBadParameter : kFtpSyntaxError;
}

std::string_view ftpTypeReply(std::string_view argument) {
  char first = 0, second = 0;
  firstLetters(argument, first, second);
  // "A" and "A N" are accepted and "A T" is a refused parameter. For "I" the second word is not
  // looked at.
  if (first == 'A') {
    if (second == 0 || second == 'N') return kFtpOk;
    return second == 'C' || second == 'T' ? kFtpBadParameter : kFtpSyntaxError;
  }
  if (first == 'I') return kFtpOk;
  return first == 'E' || first == 'L' ? kFtpBadParameter : kFtpSyntaxError;
}

std::string_view ftpStructureReply(std::string_view argument) {
  const std::string_view text = trimmed(argument);
  const char c = text.empty() ? 0 : text[0];
  if (c == 'F') return kFtpOk;
  return c == 'P' || c == 'R' ? kFtpBadParameter : kFtpSyntaxError;
}

std::optional<int> parseFtpPort(std::string_view argument) {
  int numbers[6];
  size_t at = 0;
  // Any run of other characters separates numbers, and text after the sixth is ignored.
  for (int& number : numbers) {
    while (at < argument.size() && (argument[at] < '0' || argument[at] > '9')) ++at;
    if (at == argument.size()) return std::nullopt;
    long value = 0;
    while (at < argument.size() && argument[at] >= '0' && argument[at] <= '9') {
      value = value * 10 + (argument[at++] - '0');
      // Tested after each digit, so value never exceeds 2559 and a long run of digits cannot
      // overflow it.
      if (value > 255) return std::nullopt;
    }
    number = static_cast<int>(value);
  }
  // "192,168,0,5,4,1" gives 4 * 256 + 1 = 1025; the largest result is 65535.
  const int port = numbers[4] * 256 + numbers[5];
  return port == 0 ? std::nullopt : std::optional<int>(port);
}

std::optional<FtpTimeSetting> parseFtpTimeSetting(std::string_view argument) {
  // 14 digits, one blank and at least one byte of path make 16.
  if (argument.size() < 16) return std::nullopt;
  for (size_t i = 0; i < 14; ++i)
    if (argument[i] < '0' || argument[i] > '9') return std::nullopt;
  if (!isBlankOrTab(argument[14])) return std::nullopt;
  const std::string_view path = trimmed(argument.substr(14));
  if (path.empty()) return std::nullopt;
  auto number = [&argument](size_t at, size_t digits) {
    int value = 0;
    for (size_t i = 0; i < digits; ++i) value = value * 10 + (argument[at + i] - '0');
    return value;
  };
  // Only the form has been tested, so a month of 13 is returned as 13.
  return FtpTimeSetting{number(0, 4), number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2),
                        std::string(path)};
}

}  // namespace sx
