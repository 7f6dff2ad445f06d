// Path safety for everything the servers open: the canonical form of a Windows path (each
// component checked by core/path_component.h) and the component-boundary prefix test. HTTP, FTP
// and the remote file commands reach files only through paths checked here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/path_component.h"

namespace sx {

constexpr size_t kServedPathLimit = 259;  // longest path handed to the file layer

// Why a path was refused, in Korean ("" for Ok).
const char* pathVerdictText(PathVerdict verdict);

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

// True when some component ("\" or "/" between them) is a device name: an open of the path
// would reach the device ("COM1.mp3" waits on the port) instead of a file.
bool hasDeviceComponent(std::string_view path);

}  // namespace sx
