// Locating and starting outside programs stored in settings (the player above all), and the
// address of the player's mini browser.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sx {

class Settings;

// The player's executable: the setting "WINAMP.EXE" when it names an existing file, else the
// one beside the uninstaller of the player's uninstall entry, else the usual install place on
// the Windows drive. A result that exists is stored in the setting. May name a missing file.
std::string locateWinamp(Settings& settings);
std::string locateWinamp();  // the program's settings

// Where runProgram looks when the stored path is missing, and what it uses.
struct ProgramSearch {
  Settings* settings = nullptr;          // null: the program's settings
  std::vector<std::string> roots;        // empty: the fixed drives in letter order
  std::vector<std::string> ownFolders;   // never entered, added to ownFolders(settings)
  // Told each drive as it is searched, then "" when the search is over (the caller shows it).
  std::function<void(std::string_view)> progress;
};

// Starts the program stored under settingName (section "Config"; the name is the file name to
// look for). When the stored path is missing, searches the roots in turn, telling search.progress;
// a program found there is shown to the user and started (and stored) only
// after confirmation. Nothing found: with report set, tells the user. The program starts shown
// normally, in its own folder, with its full path and a quoted command line of the arguments.
// True when the program was started.
bool runProgram(HWND owner, std::string_view settingName, bool report, const std::vector<std::string>& arguments,
                const ProgramSearch& search = {});

// Writes the mini browser's address (WALastShortUrl with the time) as "last_shorturl" of
// section "Winamp" in the player's settings file (its executable's path with the extension
// "INI"). False when there is no address or the player's executable is not found.
bool pointMiniBrowser(Settings& settings);
bool pointMiniBrowser();  // the program's settings

}  // namespace sx
