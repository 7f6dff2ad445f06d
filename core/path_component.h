// The rule for one file or folder name inside a path: what the servers accept in a served path,
// and the parts of it that other name checks share (well-formed two-byte text, names made only of
// dots and blanks).
#pragma once
#include <string_view>

namespace sx {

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

// Every lead byte starts a real CP949 character, so that no reader (the file system's
// conversion, the field scanner) can take its trail byte for a separator, a blank or a quote.
bool wellFormedText(std::string_view text);

// The name is made of dots and blanks only, or is empty: the system would read it as the folder
// itself or the one above it. Trail bytes are never "." or " ", so the test goes byte by byte.
bool onlyDotsAndBlanks(std::string_view name);

// One file or folder name as it may appear in a served path.
PathVerdict checkComponent(std::string_view name);

}  // namespace sx
