// Path safety for everything the servers open: the canonical form of a Windows path, the tests
// of its components and the component-boundary prefix test. HTTP, FTP and the remote file
// commands reach files only through paths checked here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sx {

constexpr size_t kServedPathLimit = 259;  // longest path handed to the file layer

enum class PathVerdict {
  Ok = 0,
  Empty,
  Relative,         // no drive and no "\\server\share": relative to the current folder or drive
  DriveRelative,    // "D:MP3": relative to the current folder of drive D
  Stream,           // ":" after the drive ("a.mp3::$DATA", "a.mp3:x")
  DeviceName,       // CON, NUL, AUX, PRN, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without extension
  DotsOrBlanks,     // a component made of dots and blanks only ("..", "...", ". .")
  TrailingDotOrBlank,
  ShortName,        // an 8.3-style alias ("PROGRA~1") that could name a folder under another name
  InvalidChar,      // < > " | ? * or a byte below 32
  BadCharacter,     // a lead byte without a valid CP949 trail byte
  TooLong,          // refused, never cut
  Outside,          // not under any of the account's folders
};

// Why a path was refused, in Korean ("" for Ok).
const char* pathVerdictText(PathVerdict verdict);

// Every lead byte starts a real CP949 character, so that no reader (the file system's
// conversion, the field scanner) can take its trail byte for a separator, a blank or a quote.
bool wellFormedText(std::string_view text);

// One file or folder name as it may appear in a served path.
PathVerdict checkComponent(std::string_view name);

// The canonical form of an absolute Windows path: "/" read as "\", repeated "\" collapsed, no
// trailing "\" except after a drive ("D:\"), the drive letter upper-cased. Accepts "D:\..." and
// "\\server\share\..."; every component must pass checkComponent. out is set only when Ok.
PathVerdict canonicalPath(std::string_view path, std::string& out);

// ASCII letters and the two-byte letters of CP949 that have a case (full-width Latin, Greek,
// Cyrillic, Roman numerals) folded to one case, pairs kept whole: the comparison key of a path.
std::string foldPath(std::string_view path);

// True when the canonical path is base itself or lies under it, matching on component boundaries
// ("D:\MP3\Free" does not hold "D:\MP3\FreeBackup"), case folded. Both must be canonical.
bool pathWithin(std::string_view base, std::string_view path);

// True when some component of the path equals name, case folded.
bool hasComponent(std::string_view path, std::string_view name);

}  // namespace sx
