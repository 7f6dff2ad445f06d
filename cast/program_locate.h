// Finding and naming outside programs (the player above all) without touching a window: the path
// stored in a setting, the uninstall entry's path, the drive search with the folders it must not
// enter, and the texts the user sees meanwhile. The window side is cast/program_run_win.h.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/time_text.h"

namespace sx {

class Settings;

// The player's setting (section "Config"): its name is the executable's file name.
constexpr const char* kWinampSetting = "WINAMP.EXE";

using PathTest = std::function<bool(std::string_view)>;

// The program named by a stored setting: its first token, quoted or not. An unquoted path with
// blanks ("C:\Program Files\x\a.exe") counts as one token when exists accepts it (the longest
// such prefix wins); what follows the program is not part of it.
std::string storedProgramPath(std::string_view stored, const PathTest& exists);

// The player's executable beside the uninstaller named by an uninstall command: the text inside
// its leading quotes (or the whole text), the file-name part replaced by "WINAMP.EXE". Empty
// when the command names no folder.
std::string winampFromUninstall(std::string_view uninstallCommand);

// The usual install places on the drive of the Windows folder, most likely first:
// "<drive>\Program Files (x86)\Winamp\WINAMP.EXE", then "<drive>\Program Files\Winamp\WINAMP.EXE".
std::vector<std::string> defaultWinampPaths(std::string_view windowsFolder);

// True when folder is one of owned, or lies inside one (case ignored, whole folder names only,
// a trailing "\" on either side does not matter). Empty entries stand for no folder.
bool isOwnedFolder(std::string_view folder, const std::vector<std::string>& owned);

// The folders the drive search must not enter because other people can put files there or the
// program writes them itself: the temporary folders, the download folder and the served folders
// named by the settings.
std::vector<std::string> ownFolders(Settings& settings);

// Depth-first search below root for a file named name (case ignored): the files of a folder come
// before its sub-folders; folders that skip accepts, links and folders deeper than 64 levels are
// not entered. The found path, or empty.
std::string findProgramBelow(std::string_view root, std::string_view name, const PathTest& skip);

// Texts of the search.
std::string driveSearchText(char drive, std::string_view name);      // status line
std::string notOnAnyDiskText(std::string_view name);                 // nothing found
std::string confirmFoundText(std::string_view name, std::string_view path);  // found: run it?
std::string startFailedText(std::string_view path);

// The mini browser's address: url + "&Time=" (or "?Time=" while url has no query) + the
// 14-digit time. Empty for an empty url.
std::string miniBrowserAddress(std::string_view url, const CalendarTime& now);

}  // namespace sx
